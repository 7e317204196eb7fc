#pragma once
// A backend drives the frame loop: it polls the platform (window, input, audio, the app's life)
// and calls Engine::Frame once per frame until the application quits or the frame limit is
// reached.
//
// Two ways to drive it, the same frames either way:
//  - a loop of our own (desktop, phone): backend.Run(config), which is RunFrame in a loop and,
//    in a window, waits out the rest of each frame to the fps cap;
//  - a loop that is not ours (a browser, which wants control back after every frame): set the
//    game up (app/Game.h: StartGame keeps everything the frames need on the heap, nothing on a
//    stack that would have to stay open), then have the host call, once per display frame,
//        if (!GameBackend().RunFrame(GameRunConfig())) { /* over: cancel the loop, FinishGame() */ }
//    Built for the browser, RunFrame never sleeps or waits for an event: the browser paces.
#include <cstdint>
#include <functional>

struct RunConfig {
    int fps = 60;            ///< fixed step 1/fps for headless and offscreen; frame cap in a window
    int64_t maxFrames = -1;  ///< quit after this many frames (-1: no limit)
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
