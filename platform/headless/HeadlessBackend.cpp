#include "platform/headless/HeadlessBackend.h"

#include "platform/core/Application.h"
#include "platform/core/Engine.h"

void HeadlessBackend::Run(const RunConfig& config) {
    const double step = 1.0 / (config.fps > 0 ? config.fps : 60);
    for (int64_t frame = 0; config.maxFrames < 0 || frame < config.maxFrames; ++frame) {
        if (config.beforeFrame) config.beforeFrame();
        if (Application::QuitRequested()) break;
        Engine::Frame(step);
        if (Application::QuitRequested()) break;
    }
}
