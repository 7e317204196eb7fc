#pragma once
// The SDL2 backend: a resizable portrait window (or SDL's offscreen driver with the software
// renderer), input, pause in the background, and PNG screenshots.
//
// Construct it after Engine::Reset (it sets the engine's render hook and registers the world
// layer), then call Run. Without a display the constructor throws std::runtime_error with the
// text "no display: run with --offscreen or --headless".
//
// Time: offscreen runs use a fixed step of 1/fps; a window measures real frame time (the engine
// clamps it) and caps the rate at fps, so game speed never follows the display's refresh rate.
// While the window is minimised (Android: the app is in the background) no frame runs, nothing is
// drawn, audio is paused and Application::SetPaused(true) is called; on return it all resumes.
#include <memory>
#include <string>

#include "platform/core/Backend.h"

struct SdlOptions {
    bool offscreen = false;
    int width = 540, height = 960;  ///< window (or offscreen surface) size in window units
    std::string screenshotAtExit;   ///< non-empty: a PNG of the last frame is written here at exit
};

class SdlBackend final : public Backend {
public:
    explicit SdlBackend(const SdlOptions& options);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    void Run(const RunConfig& config) override;
    bool RunFrame(const RunConfig& config) override;

    /// Asks for a PNG of the frame rendered next (written right after it is drawn). False when
    /// no SDL backend is running (headless), in which case nothing is written.
    static bool RequestScreenshot(const std::string& path);
    /// A requested screenshot has not been written yet.
    static bool ScreenshotPending();
    /// Writes the last rendered frame now; false (and a log line) when it cannot.
    bool SaveScreenshot(const std::string& path);
    /// The running backend, or nullptr.
    static SdlBackend* Instance();

    /// Draws one frame outside the loop (tests): clears, runs the layers, presents.
    void RenderOnce();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
