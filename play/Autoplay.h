#pragma once
// A perfect player for the play scene, for demos and end-to-end runs. Called once before every
// frame (RunConfig::beforeFrame), it feeds taps through Input like a real finger: the start tap,
// a tap in the frame that finds the runner nearest the next indicator, and in the tutorial the
// tooltip's accept button once the message is up, then a screen tap for the step's action.
//
// When a world is complete it reads the celebration for a moment and taps its Home button, so an
// autoplayed run goes on to the main screen; a run with a script leaves that to the script
// (LeaveCelebrationToScript).
//
// With missMove K > 0 the K-th move is left out, so the run is lost there, and from then on the
// player does nothing (a script can take over, e.g. tap the end panel's buttons).
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

class GameState;
class MainGameController;

class Autoplay {
public:
    explicit Autoplay(int missMove = 0) : missMove_(missMove) {}

    /// Looks at the play scene and feeds this frame's taps (nothing outside the play scene).
    void BeforeFrame();

    /// The world's celebration stays until something else (a script's tap or back) closes it.
    void LeaveCelebrationToScript() { closesCelebration_ = false; }

    /// Moves tapped so far (the left-out one included).
    int movesTaken() const { return moves_; }
    bool gaveUp() const { return gaveUp_; }

    /// The distance still to run, along the runner's heading, before it is on `target`
    /// (negative once passed).
    static float DistanceAhead(Vec3 runner, int headingDegrees, Vec3 target);

private:
    void TapScreen();
    void TapAt(Vec2 screen);
    /// Accepts the tutorial's message once it is up and read; true while a message is up.
    bool Dismiss(MainGameController& gc);
    /// Taps the world celebration's Home button once it has been up for a moment; true while
    /// the celebration is up.
    bool CloseCelebration(MainGameController& gc);
    /// Taps when this frame finds the runner nearer the next indicator than the next frame would.
    bool Move(MainGameController& gc);

    int missMove_;
    int moves_ = 0;
    bool gaveUp_ = false;
    bool closesCelebration_ = true;
    uint32_t sceneSerial_ = 0;
    Ref<MainGameController> controller_;  ///< the play scene's root, found once per scene
    double tooltipSeenAt_ = -1;           ///< real time when the shown message had faded in
    double stateSeenAt_ = -1;             ///< real time when the current state was first seen
    double celebrationSeenAt_ = -1;       ///< real time when the world's celebration had faded in
    const GameState* lastState_ = nullptr;
};
