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
#include <vector>

namespace softraster {

struct Frame {
    uint32_t* px = nullptr;
    int w = 0, h = 0;
    int pitch = 0;  // in pixels
};

/// A picture's pixels in tiles of TILE x TILE (each tile's rows one after another, the tiles of a
/// row of tiles one after another, the last ones padded): a turned quad walks its texture
/// slantwise, and in plain rows every few pixels would land on another page of memory.
/// Beside them, a byte for each block of BLOCK x BLOCK texels (rows of blocks): 1 when every
/// texel of the block is fully clear, so the walk skips it without touching its texels (a
/// picture of thin rings is mostly clear).
/// A picture in one colour (every texel that is not fully clear has the same red, green and
/// blue: a white pattern, a shape in one colour) keeps only its alpha bytes, in the same tiles, and
/// that colour: a quarter of the memory to read.
struct Texels {
    const uint32_t* px = nullptr;
    int w = 0, h = 0;
    const uint8_t* clear = nullptr;
    const uint8_t* alpha = nullptr;  // set instead of px for a picture in one colour
    uint32_t rgb = 0;                // that colour (R | G << 8 | B << 16)
};
constexpr int TILE_SHIFT = 5, TILE = 1 << TILE_SHIFT;
constexpr int BLOCK_SHIFT = 3, BLOCK = 1 << BLOCK_SHIFT;

/// Lays `w` x `h` pixels (rows of `w`) out in tiles into `out`, and marks the clear blocks in
/// `clear`. A picture in one colour goes into `alpha` instead (`out` is left empty), its colour
/// into `rgb`.
void Tile(const uint32_t* px, int w, int h, std::vector<uint32_t>& out, std::vector<uint8_t>& alpha, uint32_t& rgb,
          std::vector<uint8_t>& clear);

struct Rgba {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

/// A triangle's corner: the position in half pixels (whole pixels times 2), the texel.
struct Corner {
    int x = 0, y = 0;
    int u = 0, v = 0;
};

/// Rows of turned pictures are walked eight pixels at a time where the processor can (the same
/// bytes); off walks them a pixel at a time (tests compare the two). On by default.
void SetSimd(bool on);

/// Blends the texels of `tex` mapped over the triangle, tinted by `tint`.
void BlitTriangle(const Frame& f, const Texels& tex, Corner c0, Corner c1, Corner c2, Rgba tint);
/// Blends `w` x `h` pixels of `src` (rows `srcPitch` pixels apart, the frame's byte order) onto the
/// frame with their top left at (x, y), clipped to the frame, as SDL's surface blit blends them:
/// untinted, a pixel of alpha a gives (s * a >> 8) + (d * (255 - a) >> 8) on every channel, alpha
/// (a * 255 >> 8) + (da * (255 - a) >> 8), an opaque pixel copied and a clear one left; tinted, the
/// textured triangles' arithmetic.
void BlendCopy(const Frame& f, const uint32_t* src, int srcPitch, int x, int y, int w, int h, Rgba tint);
/// Blends a triangle of one colour.
void FillTriangle(const Frame& f, Corner c0, Corner c1, Corner c2, Rgba colour);
/// Blends a rectangle of one colour (clipped to the frame).
void FillRect(const Frame& f, int x, int y, int w, int h, Rgba colour);

}  // namespace softraster
