#pragma once
// SDL's pointer and key events, fed to Input.
//
// Touch is the primary input and the mouse stands in for it on the desktop: a finger and the left
// mouse button take one path, one pointer at a time. The first finger (or the mouse button) to go
// down is the pointer until it goes up; any other finger, or the mouse while a finger is down,
// is ignored, so a second finger never makes a second tap and lifting the first never hands the
// pointer to another. The events SDL makes up from the other kind (mouse events from touches,
// touches from the mouse) are ignored, so nothing is seen twice. Escape and the Android back key
// are the back key.
#include <SDL.h>

#include "platform/core/Math.h"

class SdlInput {
public:
    /// Feeds `e` to Input when it is pointer or key input; returns whether it was. `output` is
    /// the output's size in pixels, `window` the window's size in window units (they differ on
    /// high-density screens).
    bool Handle(const SDL_Event& e, Vec2 output, Vec2 window);
    /// Forgets the pointer that is down (the app went to the background, where its release
    /// may never arrive), so the next touch is a new one.
    void Release();
    /// A finger or the mouse button is down.
    bool PointerDown() const { return source_ != Source::None; }

private:
    enum class Source { None, Mouse, Finger };
    Source source_ = Source::None;
    SDL_TouchID touch_ = 0;
    SDL_FingerID finger_ = 0;
};
