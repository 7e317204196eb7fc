/*
 * Builds, combines and applies rotation quaternions, and folds angles in degrees. Euler multiplies
 * three AxisAngle turns and ToEuler reads the angles back for that same order, so the two must
 * change together.
 */
#include "platform/core/Math.h"

Quat Quat::AxisAngle(Vec3 axis, float degrees) {
    float half = degrees * math::DEG2RAD * 0.5f;
    float s = std::sin(half);
    float len = axis.Length();
    if (len == 0) return {};
    return {axis.x / len * s, axis.y / len * s, axis.z / len * s, std::cos(half)};
}

Quat Quat::Euler(Vec3 d) {
    // z first, then x, then y: q = qy * qx * qz
    return AxisAngle({0, 1, 0}, d.y) * AxisAngle({1, 0, 0}, d.x) * AxisAngle({0, 0, 1}, d.z);
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::Rotate(Vec3 v) const {
    Vec3 u{x, y, z};
    auto cross = [](Vec3 a, Vec3 b) {
        return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    // A short form of q * v * inverse(q), which holds only for a unit quaternion.
    Vec3 t = cross(u, v) * 2.f;
    return v + t * w + cross(u, t);
}

Vec3 Quat::ToEuler() const {
    // Inverse of Euler(): rotation matrix of y * x * z, then read the angles back.
    float sinx = 2.f * (w * x - y * z);
    float ex, ey, ez;
    // With x at 90 degrees either way, y and z turn about the same axis, so z is set to 0 and y
    // carries the whole turn.
    if (std::fabs(sinx) >= 0.99999f) {
        ex = std::copysign(90.f, sinx);
        ey = std::atan2(-2.f * (x * z - w * y), 1 - 2.f * (y * y + z * z)) / math::DEG2RAD;
        ez = 0;
    } else {
        ex = std::asin(sinx) / math::DEG2RAD;
        ey = std::atan2(2.f * (x * z + w * y), 1 - 2.f * (x * x + y * y)) / math::DEG2RAD;
        ez = std::atan2(2.f * (x * y + w * z), 1 - 2.f * (x * x + z * z)) / math::DEG2RAD;
    }
    return {math::Repeat360(ex), math::Repeat360(ey), math::Repeat360(ez)};
}

float math::Repeat360(float a) {
    float r = std::fmod(a, 360.f);
    if (r < 0) r += 360.f;
    // A tiny negative remainder such as -1e-9 plus 360 rounds to 360 itself, which is outside the
    // range.
    if (r >= 360.f) r -= 360.f;
    return r;
}

float math::DeltaAngle(float a, float b) {
    float d = Repeat360(b - a);
    // From 10 to 350 the folded difference is 340, which becomes -20.
    if (d > 180.f) d -= 360.f;
    return d;
}
