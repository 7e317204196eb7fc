/*
 * Draws a UI element as a plain quad, a whole picture, a centred picture of fixed aspect, or nine
 * slices, tested in that order of need: no picture first, then preserveAspect, which overrides the
 * borders. Parts are cut from the screen quad by fractions of its sides, so the same code serves
 * world canvases whose quads are not upright rectangles.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/render/Picture.h"

namespace {
Color Mul(Color a, Color b, float alpha) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a * alpha}; }

// Bilinear point of a quad at (u, v) in 0..1 (u along the top edge, v down the left edge).
Vec2 At(const Quad& q, float u, float v) {
    Vec2 top = q.p[0] + (q.p[1] - q.p[0]) * u;
    Vec2 bottom = q.p[3] + (q.p[2] - q.p[3]) * u;
    return top + (bottom - top) * v;
}
Quad Sub(const Quad& q, float u0, float v0, float u1, float v1) {
    return {{At(q, u0, v0), At(q, u1, v0), At(q, u1, v1), At(q, u0, v1)}};
}
}  // namespace

void Image::Draw(Renderer& r, const UiDrawContext& ctx) {
    Color tint = Mul(color, stateTint, ctx.alpha);
    if (tint.a <= 0.002f) return;
    if (!picture) {
        r.FillQuad(ctx.quad, tint);
        return;
    }
    float pw = float(picture->width()), ph = float(picture->height());
    // The sizes are divisors below, so an empty picture or rect draws nothing.
    if (pw <= 0 || ph <= 0 || ctx.rect.w <= 0 || ctx.rect.h <= 0) return;
    if (preserveAspect) {
        // A 200x100 picture in a 300x300 rect gets k = 1.5, so w = 1 and h = 0.5, and it fills the
        // band from v = 0.25 to 0.75.
        float k = std::min(ctx.rect.w / pw, ctx.rect.h / ph);
        float w = pw * k / ctx.rect.w, h = ph * k / ctx.rect.h;
        r.DrawPicture(*picture, Sub(ctx.quad, (1 - w) / 2, (1 - h) / 2, (1 + w) / 2, (1 + h) / 2), tint);
        return;
    }
    if (borderLeft + borderTop + borderRight + borderBottom <= 0) {
        r.DrawPicture(*picture, ctx.quad, tint);
        return;
    }
    // Nine slices: the corners keep their size (in canvas units), edges and centre stretch.
    float u[4] = {0, borderLeft * borderScale / ctx.rect.w, 1 - borderRight * borderScale / ctx.rect.w, 1};
    float v[4] = {0, borderTop * borderScale / ctx.rect.h, 1 - borderBottom * borderScale / ctx.rect.h, 1};
    // Borders wider than the rect would cross: 30 + 30 in a width of 40 gives 0.75 and 0.25. Both
    // move to 0.5, which squeezes the corners and leaves no middle column.
    if (u[1] > u[2]) u[1] = u[2] = (u[1] + u[2]) / 2;
    if (v[1] > v[2]) v[1] = v[2] = (v[1] + v[2]) / 2;
    float sx[4] = {0, borderLeft, pw - borderRight, pw};
    float sy[4] = {0, borderTop, ph - borderBottom, ph};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Skips slices with no area on screen or in the picture, such as the middle column
            // after the borders met.
            if (u[i + 1] <= u[i] || v[j + 1] <= v[j] || sx[i + 1] <= sx[i] || sy[j + 1] <= sy[j]) continue;
            Rect src{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            r.DrawPicture(*picture, Sub(ctx.quad, u[i], v[j], u[i + 1], v[j + 1]), tint, &src);
        }
}
