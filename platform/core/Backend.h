#pragma once
// A backend drives the frame loop: it polls the platform (window, input, audio) and calls
// Engine::Frame once per frame until the application quits or the frame limit is reached.
#include <cstdint>
#include <functional>

struct RunConfig {
    int fps = 60;               ///< fixed step 1/fps for headless and offscreen; frame cap in a window
    int64_t maxFrames = -1;     ///< quit after this many frames (-1: no limit)
    /// Called before every frame (scripted input, autoplay); may request quit.
    std::function<void()> beforeFrame;
};

class Backend {
public:
    virtual ~Backend() = default;
    /// Runs frames; returns when the application quits or maxFrames frames have run.
    virtual void Run(const RunConfig& config) = 0;
    /// One turn of Run's loop; false once the loop would end. For a loop owned by someone else
    /// (the browser's); maxFrames counts the frames since the backend was made.
    virtual bool RunFrame(const RunConfig& config) = 0;
};
