/*
 * Runs engine frames back to back at a fixed time step until the frame limit or a quit request
 * ends the loop.
 */
#include "platform/headless/HeadlessBackend.h"

#include "platform/core/Application.h"
#include "platform/core/Engine.h"

bool HeadlessBackend::RunFrame(const RunConfig& config) {
    if (config.maxFrames >= 0 && frames_ >= config.maxFrames) return false;
    if (config.beforeFrame) config.beforeFrame();
    // beforeFrame may itself have requested the quit.
    if (Application::QuitRequested()) return false;
    Engine::Frame(1.0 / (config.fps > 0 ? config.fps : 60));
    ++frames_;
    return !Application::QuitRequested();
}

void HeadlessBackend::Run(const RunConfig& config) {
    frames_ = 0;  // each Run counts its own frames
    while (RunFrame(config)) {}
}
