#pragma once
// Pointer and key input for one frame (documented single instance).
//
// Backends (and the script runner, through the same calls) feed events between frames; the
// engine's input phase makes them this frame's state and then lets the UI event system see the
// pointer (button presses and clicks). A tap is the primary pointer (a touch, or the left mouse
// button) going down during this frame. Positions are in output pixels, origin top left, y down.
//
// While a modal overlay is up (the test-ad screen) the UI takes the whole pointer and the back
// key: the game-facing calls below read as if nothing happened, so closing an ad never counts as
// a tap for the game. The event system reads the raw values.
#include "platform/core/Math.h"

class Input {
public:
    // --- fed by the backend or the script runner, before the frame ---
    static void FeedPointerDown(Vec2 screen);
    static void FeedPointerUp(Vec2 screen);
    static void FeedPointerMove(Vec2 screen);
    static void FeedBack();
    /// The size of the output in pixels (window drawable or offscreen surface).
    static void SetScreenSize(int width, int height);

    // --- read by the game during the frame ---
    /// The primary pointer went down this frame.
    static bool GetTapDown();
    /// The primary pointer went up this frame.
    static bool GetTapUp();
    static bool PointerHeld();
    static Vec2 PointerPosition();
    /// Where the pointer went down this frame.
    static Vec2 TapDownPosition();
    /// The back key (Escape, Android back) was pressed this frame.
    static bool GetBackDown();
    static Vec2 ScreenSize();

    // --- for the UI event system ---
    struct Raw {
        bool down = false, up = false, held = false, back = false;
        Vec2 downAt, upAt, position;
    };
    /// This frame's input whether or not a modal overlay swallowed it.
    static const Raw& RawState();
    /// Hides this frame's pointer and back key from the game (a modal overlay took them).
    static void Swallow();

    /// Makes the fed events this frame's state, then runs the UI event system (the engine's input
    /// phase calls it).
    static void BeginFrame();
    static void Reset();
};
