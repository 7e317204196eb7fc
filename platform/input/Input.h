#pragma once
// Pointer and key input for one frame (documented single instance).
//
// Backends (and the script runner, through the same calls) feed events between frames; the
// engine's input phase makes them this frame's state. A tap is the primary pointer (a touch, or
// the left mouse button) going down during this frame. Positions are in output pixels, origin
// top left, y down.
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
    /// The back key (Escape, Android back) was pressed this frame.
    static bool GetBackDown();
    static Vec2 ScreenSize();

    /// Makes the fed events this frame's state (the engine's input phase calls it).
    static void BeginFrame();
    static void Reset();
};
