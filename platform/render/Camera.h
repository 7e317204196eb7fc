#pragma once
// An orthographic camera looking down -z at the x/y plane. Its object's world position (z
// ignored) is the centre of the view and its rotation about z turns the view; orthographicSize
// is half the view's height in world units, the width follows the output's aspect.
//
// The main camera is the first active, enabled Camera in scene order whose object is tagged
// "MainCamera", else the first active, enabled Camera (in either case only an object's first
// Camera counts). Screen points are output pixels, origin top left.
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Listed.h"
#include "platform/core/Math.h"

class Camera : public Cloneable<Camera>, public Listed<Camera> {
public:
    float orthographicSize = 5;
    Color backgroundColor = Color::RGBA8(49, 77, 121);

    /// The scene's main camera, or nullptr when there is none. Cheap (it looks at the live
    /// cameras only), so it is called freely, e.g. for every point a world canvas maps.
    static Camera* main();

    /// Output size in pixels used for conversions (the backend's output; Input's screen size).
    Vec2 ScreenSize() const;
    /// World point to output pixels (z dropped).
    Vec2 WorldToScreenPoint(Vec3 world) const;

    /// The camera's mapping worked out once, for a pass that maps many points: WorldToScreen
    /// gives exactly what WorldToScreenPoint gives, as long as the camera, its objects and the
    /// output size stay as they were when the view was taken.
    struct View {
        Vec2 halfSize;
        Vec3 centre;
        float cs = 1, sn = 0, ppu = 1;
        Vec2 WorldToScreen(Vec3 world) const;
    };
    View CurrentView() const;
    /// Output pixels to the world point on the plane z = 0.
    Vec3 ScreenToWorldPoint(Vec2 screen) const;
    /// Pixels per world unit at the current output size.
    float PixelsPerUnit() const;
};

class ColorUtility {
public:
    /// Parses "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (hex digits, either case). On success
    /// sets `color` and returns true; anything else returns false and leaves `color` as it was.
    static bool TryParseHtmlString(std::string_view text, Color& color);
};
