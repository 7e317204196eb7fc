#pragma once
// The software renderer's own drawing of turned quads and blended fills, straight into a frame of
// 32-bit pixels with the byte order R, G, B, A in memory (SDL_PIXELFORMAT_RGBA32 on a
// little-endian machine). SDL's generic software triangles (a bounding box walked pixel by pixel,
// two 64-bit divisions and a format lookup per pixel, and a temporary surface per blended fill)
// cost most of an offscreen frame; these make the same pixels with the same rules, row spans
// solved from the edges and texture coordinates stepped without dividing:
//
// - positions are whole pixels (SDL truncates them towards zero) in units of half a pixel;
//   a pixel is drawn when its centre is inside, or on a top or left edge;
// - texels are picked (nearest) by interpolating whole texel coordinates over the triangle and
//   truncating, the largest coordinate of a triangle pulled in by one;
// - a textured pixel: the texel times the tint (x * m / 255), its colour times its alpha,
//   then source + (255 - alpha) * destination / 255;
// - a filled triangle: SDL's per-pixel-alpha blit of the colour (the >> 8 blend, opaque copied);
// - a filled rectangle: colour times alpha, plus (255 - alpha) * destination / 255.
#include <cstdint>

namespace softraster {

struct Frame {
    uint32_t* px = nullptr;
    int w = 0, h = 0;
    int pitch = 0;  // in pixels
};

struct Texels {
    const uint32_t* px = nullptr;
    int w = 0, h = 0;
    int pitch = 0;  // in pixels
};

struct Rgba {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

/// A triangle's corner: the position in half pixels (whole pixels times 2), the texel.
struct Corner {
    int x = 0, y = 0;
    int u = 0, v = 0;
};

/// Blends the texels of `tex` mapped over the triangle, tinted by `tint`.
void BlitTriangle(const Frame& f, const Texels& tex, Corner c0, Corner c1, Corner c2, Rgba tint);
/// Blends a triangle of one colour.
void FillTriangle(const Frame& f, Corner c0, Corner c1, Corner c2, Rgba colour);
/// Blends a rectangle of one colour (clipped to the frame).
void FillRect(const Frame& f, int x, int y, int w, int h, Rgba colour);

}  // namespace softraster
