/*
 * Turns SDL pointer and back-key events into Input's Feed calls. A press claims the pointer only
 * while source_ is None, and it stays claimed until its own release or a call to Release.
 * Positions reach Input in output pixels, whichever device they come from.
 */
#include "platform/sdl/SdlInput.h"

#include <algorithm>

#include "platform/input/Input.h"

namespace {
// With a window 540 units wide and an output of 1080 pixels, x = 100 becomes 200. The floor of 1
// avoids dividing by zero for an empty window.
Vec2 MouseToPixels(int x, int y, Vec2 output, Vec2 window) {
    return {x * output.x / std::max(window.x, 1.f), y * output.y / std::max(window.y, 1.f)};
}
}  // namespace

bool SdlInput::Handle(const SDL_Event& e, Vec2 output, Vec2 window) {
    switch (e.type) {
        case SDL_KEYDOWN:
            // Skipping repeats makes a held key count as one back press.
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                Input::FeedBack();
            return true;
        case SDL_KEYUP: return true;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
            if (source_ != Source::None) return true;
            source_ = Source::Mouse;
            Input::FeedPointerDown(MouseToPixels(e.button.x, e.button.y, output, window));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
            // An up whose press was ignored or forgotten stops here, so Input gets no stray
            // release.
            if (source_ != Source::Mouse) return true;
            source_ = Source::None;
            Input::FeedPointerUp(MouseToPixels(e.button.x, e.button.y, output, window));
            return true;
        case SDL_MOUSEMOTION:
            // A hovering mouse moves the pointer too (the UI shows nothing for it, but the
            // position stays current); a touch's pointer moves only with its finger.
            if (e.motion.which == SDL_TOUCH_MOUSEID || source_ == Source::Finger) return true;
            Input::FeedPointerMove(MouseToPixels(e.motion.x, e.motion.y, output, window));
            return true;
        case SDL_FINGERDOWN:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || source_ != Source::None) return true;
            source_ = Source::Finger;
            touch_ = e.tfinger.touchId;
            finger_ = e.tfinger.fingerId;
            // SDL gives finger positions as fractions of the window, so 0.5 on a 1080-pixel output
            // is 540.
            Input::FeedPointerDown({e.tfinger.x * output.x, e.tfinger.y * output.y});
            return true;
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // touch_ and finger_ keep old values after an up, so they count only while source_ is
            // Finger.
            bool mine = source_ == Source::Finger && e.tfinger.touchId == touch_ && e.tfinger.fingerId == finger_;
            if (!mine) return true;
            Vec2 at{e.tfinger.x * output.x, e.tfinger.y * output.y};
            if (e.type == SDL_FINGERMOTION) {
                Input::FeedPointerMove(at);
            } else {
                source_ = Source::None;
                Input::FeedPointerUp(at);
            }
            return true;
        }
        default: return false;
    }
}

// Input is sent no up here; a late one fails Handle's ownership checks.
void SdlInput::Release() { source_ = Source::None; }
