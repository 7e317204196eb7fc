#include "platform/input/Input.h"

namespace {
struct Pending {
    bool down = false, up = false, back = false, moved = false;
    Vec2 downAt, upAt, moveAt;
};
struct InputState {
    Pending fed;
    bool tapDown = false, tapUp = false, held = false, back = false;
    Vec2 position;
    Vec2 screen{1080, 1920};
};
InputState& I() {
    static InputState s;
    return s;
}
}  // namespace

void Input::FeedPointerDown(Vec2 p) { I().fed.down = true; I().fed.downAt = p; }
void Input::FeedPointerUp(Vec2 p) { I().fed.up = true; I().fed.upAt = p; }
void Input::FeedPointerMove(Vec2 p) { I().fed.moved = true; I().fed.moveAt = p; }
void Input::FeedBack() { I().fed.back = true; }
void Input::SetScreenSize(int w, int h) { I().screen = {float(w), float(h)}; }

void Input::BeginFrame() {
    InputState& s = I();
    s.tapDown = s.fed.down;
    s.tapUp = s.fed.up;
    s.back = s.fed.back;
    if (s.fed.moved) s.position = s.fed.moveAt;
    if (s.fed.down) { s.position = s.fed.downAt; s.held = true; }
    if (s.fed.up) { s.position = s.fed.upAt; s.held = false; }
    s.fed = Pending{};
}

void Input::Reset() { I() = InputState{}; }
bool Input::GetTapDown() { return I().tapDown; }
bool Input::GetTapUp() { return I().tapUp; }
bool Input::PointerHeld() { return I().held; }
Vec2 Input::PointerPosition() { return I().position; }
bool Input::GetBackDown() { return I().back; }
Vec2 Input::ScreenSize() { return I().screen; }
