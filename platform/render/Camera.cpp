/*
 * Picks the camera to look through and converts points between the world's x/y plane and output
 * pixels. CurrentView gathers screen centre, camera position, angle and scale into a View, which
 * WorldToScreenPoint maps through; ScreenToWorldPoint works out the inverse on its own, so a
 * change to one direction must be mirrored in the other. The colour parsing at the end is
 * independent of the cameras.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/SceneOrder.h"
#include "platform/input/Input.h"

namespace {
// Whether a walk of the scenes would take `c` for its object: active, enabled, and the object's
// first Camera (a later one on the same object is never looked at).
bool Eligible(const Camera& c) {
    const GameObject* g = c.gameObject();
    if (!g || !c.enabled() || c.isDestroying() || !g->activeInHierarchy()) return false;
    return g->GetComponent<Camera>() == &c && SceneOrder::InLoadedScene(*g);
}

// The view's rotation about z only: the camera looks straight down, whatever x/y euler it has.
float ViewAngle(const GameObject* g) {
    Vec3 right = g->Rotation().Rotate({1, 0, 0});
    return std::atan2(right.y, right.x);
}
}  // namespace

Camera* Camera::main() {
    Camera* tagged = nullptr;
    Camera* first = nullptr;
    // One pass keeps the earliest camera of each kind by comparison, so the result does not depend
    // on the order of the live list.
    for (size_t i = 0; i < LiveCount(); ++i) {
        Camera* c = Live(i);
        if (!Eligible(*c)) continue;
        if (!first || SceneOrder::Before(*c, *first)) first = c;
        if (c->gameObject()->tag == "MainCamera" && (!tagged || SceneOrder::Before(*c, *tagged))) tagged = c;
    }
    return tagged ? tagged : first;
}

Vec2 Camera::ScreenSize() const {
    Vec2 s = Input::ScreenSize();
    // A size that is not positive would make the scale zero and ScreenToWorldPoint divide by it.
    if (s.x <= 0 || s.y <= 0) return {1080, 1920};
    return s;
}

float Camera::PixelsPerUnit() const {
    // The floor keeps the division finite for a zero or negative size. At 1920 pixels high and
    // size 5 the result is 1920 / 10 = 192.
    float half = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
    return ScreenSize().y / (2 * half);
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const { return CurrentView().WorldToScreen(world); }

Camera::View Camera::CurrentView() const {
    Vec2 size = ScreenSize();
    float a = ViewAngle(gameObject());
    return {{size.x / 2, size.y / 2}, gameObject()->Position(), std::cos(a), std::sin(a), PixelsPerUnit()};
}

Vec2 Camera::View::WorldToScreen(Vec3 world) const {
    float dx = world.x - centre.x, dy = world.y - centre.y;
    // Into the camera's frame: rotate by -a.
    float vx = dx * cs + dy * sn, vy = -dx * sn + dy * cs;
    return {halfSize.x + vx * ppu, halfSize.y - vy * ppu};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
    Vec2 size = ScreenSize();
    float ppu = PixelsPerUnit();
    // Screen y runs down, hence the swapped subtraction: on a 1080x1920 output at size 5, pixel
    // (540, 0) gives vx 0 and vy 960 / 192 = 5, the top edge.
    float vx = (screen.x - size.x / 2) / ppu, vy = (size.y / 2 - screen.y) / ppu;
    float a = ViewAngle(gameObject()), cs = std::cos(a), sn = std::sin(a);
    Vec3 c = gameObject()->Position();
    return {c.x + vx * cs - vy * sn, c.y + vx * sn + vy * cs, 0};
}

bool ColorUtility::TryParseHtmlString(std::string_view text, Color& color) {
    if (text.size() < 2 || text[0] != '#') return false;
    std::string_view hex = text.substr(1);
    size_t n = hex.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    int v[8];
    for (size_t i = 0; i < n; ++i) {
        char ch = hex[i];
        if (ch >= '0' && ch <= '9')
            v[i] = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            v[i] = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            v[i] = ch - 'A' + 10;
        else
            return false;
    }
    // Alpha stays 255 when the text has three or six digits.
    int c[4] = {255, 255, 255, 255};
    if (n <= 4) {
        // Times 17 doubles the digit: 8 becomes 136, which is 0x88, and F becomes 255.
        for (size_t i = 0; i < n; ++i) c[i] = v[i] * 17;
    } else {
        for (size_t i = 0; i < n / 2; ++i) c[i] = v[2 * i] * 16 + v[2 * i + 1];
    }
    color = Color::RGBA8(c[0], c[1], c[2], c[3]);
    return true;
}
