/*
 * Turns events fed between frames into one frame's input state. The Feed calls fill a pending
 * record, BeginFrame moves it into the raw state and runs the event system, and the getters read
 * that state until the next BeginFrame. Swallow silences the button and back getters but leaves
 * positions readable.
 */
#include "platform/input/Input.h"

#include "platform/ui/EventSystem.h"

namespace {
// Several events of one kind between two frames leave only the last position.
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
InputState& I() {
    static InputState s;
    return s;
}
}  // namespace

void Input::FeedPointerDown(Vec2 p) { I().fed.down = true; I().fed.downAt = p; }
void Input::FeedPointerUp(Vec2 p) { I().fed.up = true; I().fed.upAt = p; }
void Input::FeedPointerMove(Vec2 p) { I().fed.moved = true; I().fed.moveAt = p; }
void Input::FeedBack() { I().fed.back = true; }
void Input::SetScreenSize(int w, int h) {
    if (w > 0 && h > 0) I().screen = {float(w), float(h)};
}

void Input::BeginFrame() {
    InputState& s = I();
    Raw& r = s.raw;
    r.down = s.fed.down;
    r.up = s.fed.up;
    r.back = s.fed.back;
    r.downAt = s.fed.downAt;
    r.upAt = s.fed.upAt;
    if (s.fed.moved) r.position = s.fed.moveAt;
    // Down is applied before up, so a tap that starts and ends between two frames leaves held
    // false.
    if (s.fed.down) { r.position = s.fed.downAt; r.held = true; }
    if (s.fed.up) { r.position = s.fed.upAt; r.held = false; }
    s.fed = Pending{};
    // Cleared before ProcessInput, so a Swallow made in there lasts for the frame.
    s.swallowed = false;
    EventSystem::ProcessInput();
}

void Input::Reset() { I() = InputState{}; }
const Input::Raw& Input::RawState() { return I().raw; }
void Input::Swallow() { I().swallowed = true; }
bool Input::Swallowed() { return I().swallowed; }
bool Input::GetTapDown() { return I().raw.down && !I().swallowed; }
bool Input::GetTapUp() { return I().raw.up && !I().swallowed; }
bool Input::PointerHeld() { return I().raw.held && !I().swallowed; }
Vec2 Input::PointerPosition() { return I().raw.position; }
Vec2 Input::TapDownPosition() { return I().raw.downAt; }
Vec2 Input::TapUpPosition() { return I().raw.upAt; }
bool Input::GetBackDown() { return I().raw.back && !I().swallowed; }
Vec2 Input::ScreenSize() { return I().screen; }
