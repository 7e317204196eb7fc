#include "platform/input/Input.h"

#include "platform/ui/EventSystem.h"

namespace {
struct Pending {
    bool down = false, up = false, back = false, moved = false;
    Vec2 downAt, upAt, moveAt;
};
struct InputState {
    Pending fed;
    Input::Raw raw;
    bool swallowed = false;
    Vec2 screen{1080, 1920};
};
InputState& TheInput() {
    static InputState s;
    return s;
}
}  // namespace

void Input::FeedPointerDown(Vec2 p) {
    TheInput().fed.down = true;
    TheInput().fed.downAt = p;
}
void Input::FeedPointerUp(Vec2 p) {
    TheInput().fed.up = true;
    TheInput().fed.upAt = p;
}
void Input::FeedPointerMove(Vec2 p) {
    TheInput().fed.moved = true;
    TheInput().fed.moveAt = p;
}
void Input::FeedBack() { TheInput().fed.back = true; }
void Input::SetScreenSize(int w, int h) {
    if (w > 0 && h > 0) TheInput().screen = {float(w), float(h)};
}

void Input::BeginFrame() {
    InputState& s = TheInput();
    Raw& r = s.raw;
    r.down = s.fed.down;
    r.up = s.fed.up;
    r.back = s.fed.back;
    r.downAt = s.fed.downAt;
    r.upAt = s.fed.upAt;
    if (s.fed.moved) r.position = s.fed.moveAt;
    if (s.fed.down) {
        r.position = s.fed.downAt;
        r.held = true;
    }
    if (s.fed.up) {
        r.position = s.fed.upAt;
        r.held = false;
    }
    s.fed = Pending{};
    s.swallowed = false;
    EventSystem::ProcessInput();
}

void Input::Reset() { TheInput() = InputState{}; }
const Input::Raw& Input::RawState() { return TheInput().raw; }
void Input::Swallow() { TheInput().swallowed = true; }
bool Input::GetTapDown() { return TheInput().raw.down && !TheInput().swallowed; }
bool Input::GetTapUp() { return TheInput().raw.up && !TheInput().swallowed; }
bool Input::PointerHeld() { return TheInput().raw.held && !TheInput().swallowed; }
Vec2 Input::PointerPosition() { return TheInput().raw.position; }
Vec2 Input::TapDownPosition() { return TheInput().raw.downAt; }
bool Input::GetBackDown() { return TheInput().raw.back && !TheInput().swallowed; }
Vec2 Input::ScreenSize() { return TheInput().screen; }
