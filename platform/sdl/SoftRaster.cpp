/*
 * Draws textured and flat triangles, rectangles and unscaled pixel copies into a 32-bit frame in
 * whole-number arithmetic. Both triangle calls go through the same steps: Prepare clips the box
 * and sets up three edge functions, Span solves them for the covered part of each row, and the row
 * is then blended. Textures for triangles must first be laid out by Tile, which groups texels into
 * square tiles and marks the blocks that are fully clear, while BlendCopy reads plain rows. On
 * processors with AVX2 the textured rows and the copies run eight pixels at a time, and these
 * loops mirror the plain ones, so a change to the arithmetic belongs in both.
 */
#include "platform/sdl/SoftRaster.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// Says that the vector rows are compiled in; whether they run is decided while the program runs,
// by CpuHasAvx2 and g_simd.
#define SOFTRASTER_AVX2 1
#else
#define SOFTRASTER_AVX2 0
#endif

namespace softraster {
namespace {

// Twice the signed area of a, b and the point (cx, cy). With y growing downwards it is positive
// when the three turn clockwise: (0,0), (2,0), (2,2) gives 4. The products are 64-bit, since large
// corners would overflow an int.
int64_t Cross(const Corner& a, const Corner& b, int64_t cx, int64_t cy) {
    return int64_t(b.x - a.x) * (cy - a.y) - int64_t(b.y - a.y) * (cx - a.x);
}

// Whether edge a->b is a top or a left edge for the triangle's winding.
bool TopLeft(const Corner& a, const Corner& b, bool clockwise) {
    // Going round clockwise with y downwards, a top edge runs right and a left edge runs up. The
    // other winding, below, reverses both.
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// A triangle ready to walk: its box on the frame, and its three edge functions (value at the
// centre of the box's first pixel, step a pixel right, step a row down, bias for the top-left
// rule), each >= 0 inside.
struct Setup {
    // The box is in whole pixels, already clipped to the frame, while the edge values below are in
    // the half-pixel units of the corners.
    int x0 = 0, y0 = 0, w = 0, h = 0;
    // Edge i lies opposite corner i, so its value without the bias is also that corner's weight,
    // and the three weights add up to area at every pixel. BlitTriangle interpolates texels with
    // this.
    int64_t row[3]{}, dx[3]{}, dy[3]{}, bias[3]{};
    int64_t area = 0;
};

// Returns false when there is nothing to draw: no area, a box less than a pixel wide or high, or a
// box off the frame. Corners (0,0), (8,0), (0,8) give area 64 and a 4 x 4 box, with edge values
// 48, 8 and 8 at its first pixel.
bool Prepare(const Frame& f, const Corner& d0, const Corner& d1, const Corner& d2, Setup& s) {
    int64_t area = Cross(d0, d1, d2.x, d2.y);
    if (area == 0) return false;
    int minx = std::min({d0.x, d1.x, d2.x}), maxx = std::max({d0.x, d1.x, d2.x});
    int miny = std::min({d0.y, d1.y, d2.y}), maxy = std::max({d0.y, d1.y, d2.y});
    // Corners count half pixels, so a shift by one gives whole pixels, rounding down for negative
    // ones too.
    int bx = minx >> 1, by = miny >> 1, bw = (maxx - minx) >> 1, bh = (maxy - miny) >> 1;
    if (bw <= 0 || bh <= 0) return false;
    int x0 = std::max(bx, 0), y0 = std::max(by, 0);
    int x1 = std::min(bx + bw, f.w), y1 = std::min(by + bh, f.h);
    if (x1 <= x0 || y1 <= y0) return false;
    s.x0 = x0, s.y0 = y0, s.w = x1 - x0, s.h = y1 - y0;
    bool cw = area > 0;
    s.area = std::abs(area);
    // A pixel's centre is at an odd coordinate: pixel 3 spans 6 to 8 and is sampled at 7.
    int64_t px = int64_t(x0) * 2 + 1, py = int64_t(y0) * 2 + 1;
    const Corner* e[3][2] = {{&d1, &d2}, {&d2, &d0}, {&d0, &d1}};
    for (int i = 0; i < 3; ++i) {
        const Corner& a = *e[i][0];
        const Corner& b = *e[i][1];
        // Flipping the sign for the other winding makes the inside positive either way, so Span
        // needs no second case.
        int64_t sign = cw ? 1 : -1;
        s.row[i] = sign * Cross(a, b, px, py);
        // Moving one pixel is moving two corner units, hence the doubling here and in dy.
        s.dx[i] = sign * int64_t(a.y - b.y) * 2;
        s.dy[i] = sign * int64_t(b.x - a.x) * 2;
        // Edge values are whole numbers, so a bias of -1 turns "at least 0" into "above 0". A
        // centre exactly on an edge shared by two triangles is then drawn by one of them, not
        // twice and not left out.
        s.bias[i] = TopLeft(a, b, cw) ? 0 : -1;
    }
    return true;
}

// The pixels [lo, hi] of a row inside the triangle (edge values at the row's first pixel in w).
bool Span(const Setup& s, const int64_t (&w)[3], int& lo, int& hi) {
    // Rather than testing each pixel, every edge narrows the range [l, r] by solving v + d * x >=
    // 0 for x.
    int64_t l = 0, r = s.w - 1;
    for (int i = 0; i < 3; ++i) {
        int64_t v = w[i] + s.bias[i], d = s.dx[i];
        if (d == 0) {
            // The edge is parallel to the row, so it takes in or leaves out the whole row.
            if (v < 0) return false;
        } else if (d > 0) {
            // Division rounded up gives the first pixel inside: v = -5 with d = 4 gives 2, where
            // the value is 3.
            if (v < 0) l = std::max(l, (-v + d - 1) / d);
        } else {
            // The value falls along the row, so one that starts below zero stays there.
            if (v < 0) return false;
            // Division rounded down gives the last pixel inside: v = 10 with d = -4 gives 2, where
            // the value is 2, and the next pixel would be at -2.
            r = std::min(r, v / -d);
        }
    }
    if (l > r) return false;
    lo = int(l), hi = int(r);
    return true;
}

// Rounds down. Div255x8 has to give the same result for the vector and plain rows to write equal
// bytes.
inline uint32_t Div255(uint32_t v) { return v / 255; }

// Rounds up, so a partly filled last tile counts as a whole one. Tile uses it for the height as
// well.
int TilesAcross(int w) { return (w + TILE - 1) >> TILE_SHIFT; }

// Tiles follow each other in row order, and texels inside a tile do too, so neighbours in both
// directions are mostly close in memory. If TILE were 8, texel (9, 2) of a picture two tiles wide
// would be at 64 + 16 + 1 = 81. Coordinates must be on the texture, as nothing is checked here.
inline size_t TileIndex(int tilesAcross, int u, int v) {
    return ((size_t(v >> TILE_SHIFT) * tilesAcross + (u >> TILE_SHIFT)) << (2 * TILE_SHIFT)) +
        (size_t(v & (TILE - 1)) << TILE_SHIFT) + (u & (TILE - 1));
}

// A row's walk over the texture: the texel of the first pixel as a whole part and a remainder
// (0 <= r < area) on each axis, and the step a pixel.
struct RowWalk {
    int32_t qu, ru, qv, rv;
    int32_t qdu, rdu, qdv, rdv;
    // The divisor of all the remainders. It has to be below 2^30, so that the sum of two
    // remainders still fits in 32 bits.
    int32_t area;
};

#if SOFTRASTER_AVX2
// Eight pixels at a time, the same arithmetic as the plain walk: each lane steps its own texel
// coordinates (eight pixels a step, whole part and remainder), clear blocks are looked up for all
// eight at once, and only the lanes on a block that is not clear read texels and blend. A lane
// whose texel is fully clear blends to the same bytes (x * 255 / 255 == x), so no lane needs its
// own branch. Every texel of the row is on the texture (the caller checked).
// x / 255 for 0 <= x <= 65534.
__attribute__((target("avx2"))) inline __m256i Div255x8(__m256i x) {
    // Exact without a division: 509 gives (509 + 1 + 1) >> 8 = 1, and 510 gives 512 >> 8 = 2. The
    // products passed in reach at most 255 * 255 = 65025, which is inside the range.
    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(x, _mm256_set1_epi32(1)), _mm256_srli_epi32(x, 8)), 8);
}

__attribute__((target("avx2"))) void RowAvx2(uint32_t* d, int n, const RowWalk& w, const Texels& tex, int across,
                                             int blocks, Rgba tint) {
    // The first eight texels are found by stepping one pixel at a time; after that each lane jumps
    // eight pixels at once.
    alignas(32) int32_t qu[8], ru[8], qv[8], rv[8];
    int32_t a = w.qu, b = w.ru, c = w.qv, e = w.rv;
    for (int k = 0; k < 8; ++k) {
        qu[k] = a, ru[k] = b, qv[k] = c, rv[k] = e;
        a += w.qdu, b += w.rdu;
        if (b >= w.area) b -= w.area, ++a;
        c += w.qdv, e += w.rdv;
        if (e >= w.area) e -= w.area, ++c;
    }
    const int64_t area = w.area;
    // Eight remainders may carry several whole texels: with rdu = 3 and area = 10 they make 24, so
    // the step gains 2 and keeps remainder 4. The products are 64-bit because 8 * rdu can pass
    // 2^31.
    const __m256i q8u = _mm256_set1_epi32(int32_t(8 * int64_t(w.qdu) + 8 * int64_t(w.rdu) / area));
    const __m256i r8u = _mm256_set1_epi32(int32_t(8 * int64_t(w.rdu) % area));
    const __m256i q8v = _mm256_set1_epi32(int32_t(8 * int64_t(w.qdv) + 8 * int64_t(w.rdv) / area));
    const __m256i r8v = _mm256_set1_epi32(int32_t(8 * int64_t(w.rdv) % area));
    const __m256i vArea = _mm256_set1_epi32(w.area), vAreaLess = _mm256_set1_epi32(w.area - 1);
    __m256i vqu = _mm256_load_si256(reinterpret_cast<const __m256i*>(qu));
    __m256i vru = _mm256_load_si256(reinterpret_cast<const __m256i*>(ru));
    __m256i vqv = _mm256_load_si256(reinterpret_cast<const __m256i*>(qv));
    __m256i vrv = _mm256_load_si256(reinterpret_cast<const __m256i*>(rv));
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i byte = _mm256_set1_epi32(0xff), tileMask = _mm256_set1_epi32(TILE - 1);
    const __m256i vAcross = _mm256_set1_epi32(across), vBlocks = _mm256_set1_epi32(blocks);
    const __m256i full = _mm256_set1_epi32(255);
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    const __m256i mr = _mm256_set1_epi32(tint.r), mg = _mm256_set1_epi32(tint.g), mb = _mm256_set1_epi32(tint.b),
                  ma = _mm256_set1_epi32(tint.a);
    for (int x = 0; x < n; x += 8) {
        // Lanes past the end of the row are off: with 3 pixels left only lanes 0 to 2 are live.
        // Every gather, load and store below uses this mask, so nothing outside the row is
        // touched.
        __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - x), lanes);
        if (tex.clear) {
            __m256i bi = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(vqv, BLOCK_SHIFT), vBlocks),
                                          _mm256_srai_epi32(vqu, BLOCK_SHIFT));
            // Reads four bytes at each byte offset and uses the lowest, which is the block's mark.
            // This is why Tile adds spare bytes at the end of the table.
            __m256i cb = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(tex.clear),
                                                     bi, live, 1);
            live = _mm256_and_si256(live, _mm256_cmpeq_epi32(_mm256_and_si256(cb, byte), _mm256_setzero_si256()));
        }
        // With no live lane the blending is skipped, but the coordinates must still be stepped
        // below.
        if (_mm256_movemask_epi8(live) != 0) {
            // The same formula as TileIndex, and the two must change together.
            __m256i ti = _mm256_add_epi32(
                _mm256_slli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(vqv, TILE_SHIFT), vAcross),
                                                   _mm256_srai_epi32(vqu, TILE_SHIFT)),
                                  2 * TILE_SHIFT),
                _mm256_add_epi32(_mm256_slli_epi32(_mm256_and_si256(vqv, tileMask), TILE_SHIFT),
                                 _mm256_and_si256(vqu, tileMask)));
            __m256i sr, sg, sb, sa;
            if (tex.alpha) {
                // Gathers bytes here, with the one colour coming from tex.rgb, while the other
                // branch gathers whole 32-bit texels at a scale of 4.
                __m256i t = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(tex.alpha),
                                                        ti, live, 1);
                sa = _mm256_and_si256(t, byte);
                sr = _mm256_set1_epi32(int(tex.rgb & 0xff)), sg = _mm256_set1_epi32(int((tex.rgb >> 8) & 0xff));
                sb = _mm256_set1_epi32(int((tex.rgb >> 16) & 0xff));
            } else {
                __m256i t = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(tex.px),
                                                        ti, live, 4);
                sr = _mm256_and_si256(t, byte), sg = _mm256_and_si256(_mm256_srli_epi32(t, 8), byte);
                sb = _mm256_and_si256(_mm256_srli_epi32(t, 16), byte), sa = _mm256_srli_epi32(t, 24);
            }
            if (!plain) {
                sr = Div255x8(_mm256_mullo_epi32(sr, mr)), sg = Div255x8(_mm256_mullo_epi32(sg, mg));
                sb = Div255x8(_mm256_mullo_epi32(sb, mb)), sa = Div255x8(_mm256_mullo_epi32(sa, ma));
            }
            // Colour is multiplied by the tinted alpha, so this has to come after the tint. Each
            // source term is then at most sa and each destination term at most 255 - sa, so a sum
            // stays within 255 and cannot spill into the next channel when packed.
            sr = Div255x8(_mm256_mullo_epi32(sr, sa)), sg = Div255x8(_mm256_mullo_epi32(sg, sa));
            sb = Div255x8(_mm256_mullo_epi32(sb, sa));
            __m256i o = _mm256_maskload_epi32(reinterpret_cast<const int*>(d + x), live);
            __m256i k = _mm256_sub_epi32(full, sa);
            __m256i dr = _mm256_add_epi32(sr, Div255x8(_mm256_mullo_epi32(k, _mm256_and_si256(o, byte))));
            __m256i dg =
                _mm256_add_epi32(sg, Div255x8(_mm256_mullo_epi32(k, _mm256_and_si256(_mm256_srli_epi32(o, 8), byte))));
            __m256i db =
                _mm256_add_epi32(sb, Div255x8(_mm256_mullo_epi32(k, _mm256_and_si256(_mm256_srli_epi32(o, 16), byte))));
            __m256i da = _mm256_add_epi32(sa, Div255x8(_mm256_mullo_epi32(k, _mm256_srli_epi32(o, 24))));
            __m256i out = _mm256_or_si256(_mm256_or_si256(dr, _mm256_slli_epi32(dg, 8)),
                                          _mm256_or_si256(_mm256_slli_epi32(db, 16), _mm256_slli_epi32(da, 24)));
            _mm256_maskstore_epi32(reinterpret_cast<int*>(d + x), live, out);
        }
        vru = _mm256_add_epi32(vru, r8u);
        __m256i over = _mm256_cmpgt_epi32(vru, vAreaLess);
        vru = _mm256_sub_epi32(vru, _mm256_and_si256(over, vArea));
        // A true comparison is -1 in its lane, so subtracting the mask adds the carried texel.
        vqu = _mm256_sub_epi32(_mm256_add_epi32(vqu, q8u), over);
        vrv = _mm256_add_epi32(vrv, r8v);
        over = _mm256_cmpgt_epi32(vrv, vAreaLess);
        vrv = _mm256_sub_epi32(vrv, _mm256_and_si256(over, vArea));
        vqv = _mm256_sub_epi32(_mm256_add_epi32(vqv, q8v), over);
    }
}

// (s * a >> 8) + (d * k >> 8) on eight lanes.
__attribute__((target("avx2"))) inline __m256i Mix8(__m256i s, __m256i d, __m256i a, __m256i k) {
    // Shifting by 8 divides by 256 and not by 255, so it loses a little even at the ends: 255 *
    // 255 >> 8 is 254. Callers have to treat alpha 0 and 255 apart.
    return _mm256_add_epi32(_mm256_srli_epi32(_mm256_mullo_epi32(s, a), 8),
                            _mm256_srli_epi32(_mm256_mullo_epi32(d, k), 8));
}

// A row of BlendCopy, eight pixels at a time.
__attribute__((target("avx2"))) void BlendRowAvx2(uint32_t* d, const uint32_t* src, int n, Rgba tint) {
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), byte = _mm256_set1_epi32(0xff);
    const __m256i full = _mm256_set1_epi32(255), zero = _mm256_setzero_si256();
    const __m256i mr = _mm256_set1_epi32(tint.r), mg = _mm256_set1_epi32(tint.g), mb = _mm256_set1_epi32(tint.b),
                  ma = _mm256_set1_epi32(tint.a);
    for (int x = 0; x < n; x += 8) {
        const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - x), lanes);
        // Lanes that are off load as zero, and the masked store at the end leaves their pixels
        // alone.
        const __m256i t = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + x), live);
        __m256i sa = _mm256_srli_epi32(t, 24);
        const __m256i o = _mm256_maskload_epi32(reinterpret_cast<const int*>(d + x), live);
        __m256i sr = _mm256_and_si256(t, byte), sg = _mm256_and_si256(_mm256_srli_epi32(t, 8), byte);
        __m256i sb = _mm256_and_si256(_mm256_srli_epi32(t, 16), byte);
        const __m256i or_ = _mm256_and_si256(o, byte), og = _mm256_and_si256(_mm256_srli_epi32(o, 8), byte);
        const __m256i ob = _mm256_and_si256(_mm256_srli_epi32(o, 16), byte), oa = _mm256_srli_epi32(o, 24);
        __m256i out;
        if (plain) {
            const __m256i k = _mm256_sub_epi32(full, sa);
            out = _mm256_or_si256(_mm256_or_si256(Mix8(sr, or_, sa, k), _mm256_slli_epi32(Mix8(sg, og, sa, k), 8)),
                                  _mm256_or_si256(_mm256_slli_epi32(Mix8(sb, ob, sa, k), 16),
                                                  _mm256_slli_epi32(Mix8(full, oa, sa, k), 24)));
            // Opaque pixels take the source and clear ones keep the destination exactly, as in the
            // plain loop of BlendCopy. Mix8 alone would turn an untouched 200 into 199.
            out = _mm256_blendv_epi8(out, t, _mm256_cmpeq_epi32(sa, full));
            out = _mm256_blendv_epi8(out, o, _mm256_cmpeq_epi32(sa, zero));
        } else {
            // The tinted path divides by 255 exactly, so alpha 0 gives back the destination and
            // alpha 255 the source with no special case.
            sr = Div255x8(_mm256_mullo_epi32(sr, mr)), sg = Div255x8(_mm256_mullo_epi32(sg, mg));
            sb = Div255x8(_mm256_mullo_epi32(sb, mb)), sa = Div255x8(_mm256_mullo_epi32(sa, ma));
            sr = Div255x8(_mm256_mullo_epi32(sr, sa)), sg = Div255x8(_mm256_mullo_epi32(sg, sa));
            sb = Div255x8(_mm256_mullo_epi32(sb, sa));
            const __m256i k = _mm256_sub_epi32(full, sa);
            const __m256i dr = _mm256_add_epi32(sr, Div255x8(_mm256_mullo_epi32(k, or_)));
            const __m256i dg = _mm256_add_epi32(sg, Div255x8(_mm256_mullo_epi32(k, og)));
            const __m256i db = _mm256_add_epi32(sb, Div255x8(_mm256_mullo_epi32(k, ob)));
            const __m256i da = _mm256_add_epi32(sa, Div255x8(_mm256_mullo_epi32(k, oa)));
            out = _mm256_or_si256(_mm256_or_si256(dr, _mm256_slli_epi32(dg, 8)),
                                  _mm256_or_si256(_mm256_slli_epi32(db, 16), _mm256_slli_epi32(da, 24)));
        }
        _mm256_maskstore_epi32(reinterpret_cast<int*>(d + x), live, out);
    }
}

bool CpuHasAvx2() {
    // Asked once and kept. The row functions are compiled for AVX2 one by one, so calling one on a
    // processor without it would stop the program; this check has to come first.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// Read by BlitTriangle and BlendCopy. The fills have one path and ignore it.
bool g_simd = true;

}  // namespace

// Turning it on merely allows the vector rows, as the processor is still asked; turning it off
// forces the plain loops.
void SetSimd(bool on) { g_simd = on; }

int BlocksAcross(int w) { return (w + BLOCK - 1) >> BLOCK_SHIFT; }

// Lays out a w x h picture in one of two forms. If all pixels that are not fully clear share one
// colour, that colour goes to rgb and `alpha` gets a byte a texel; otherwise `out` gets whole
// texels. The form not used is emptied, so the caller can tell which to draw from, and `clear` is
// filled either way.
void Tile(const uint32_t* px, int w, int h, std::vector<uint32_t>& out, std::vector<uint8_t>& alpha, uint32_t& rgb,
          std::vector<uint8_t>& clear) {
    int across = TilesAcross(w), down = TilesAcross(h);
    const size_t n = size_t(w) * h;
    bool mono = true;
    rgb = 0;
    bool seen = false;
    for (size_t i = 0; i < n && mono; ++i) {
        // The colour of a fully clear pixel cannot be seen, so it does not count against a single
        // colour. A picture with nothing visible ends as mono with rgb 0.
        if (!(px[i] >> 24)) continue;
        if (!seen) rgb = px[i] & 0xffffffu, seen = true;
        mono = (px[i] & 0xffffffu) == rgb;
    }
    // Three bytes more than the texels or blocks: a 4-byte read at the last one stays inside.
    const size_t tiled = size_t(across) * down * TILE * TILE;
    if (mono) {
        // The vectors may hold an earlier picture, so the unused one also gives its memory back.
        out.clear();
        out.shrink_to_fit();
        alpha.assign(tiled + 3, 0);
    } else {
        alpha.clear();
        alpha.shrink_to_fit();
        // Texels that pad the last tiles beyond the picture's edge stay clear. No spare bytes are
        // needed, as these reads are whole texels.
        out.assign(tiled, 0);
    }
    int bx = BlocksAcross(w);
    // Each block starts out clear, and a single pixel with any alpha takes the mark away further
    // down.
    clear.assign(size_t(bx) * BlocksAcross(h) + 3, 1);
    for (int v = 0; v < h; ++v) {
        const uint32_t* row = px + size_t(v) * w;
        for (int u0 = 0; u0 < w; u0 += TILE) {
            // Up to TILE pixels of a row lie side by side within one tile, so one TileIndex serves
            // the whole run. The last run is cut at the picture's edge.
            int m = std::min(TILE, w - u0);
            size_t at = TileIndex(across, u0, v);
            if (mono)
                for (int i = 0; i < m; ++i) alpha[at + i] = uint8_t(row[u0 + i] >> 24);
            else
                std::copy(row + u0, row + u0 + m, out.data() + at);
        }
        uint8_t* marks = clear.data() + size_t(v >> BLOCK_SHIFT) * bx;
        for (int u = 0; u < w; ++u)
            if (row[u] >> 24) marks[u >> BLOCK_SHIFT] = 0;
    }
}

// Each covered pixel takes one texel, found by weighting the corners' u and v with the edge
// values. Rows differ only in how they are walked: with or without clamping, in 32 or 64 bits, or
// by RowAvx2. The corners come by value, so adjusting them here does not reach the caller.
void BlitTriangle(const Frame& f, const Texels& tex, Corner c0, Corner c1, Corner c2, Rgba tint) {
    if (!f.px || (!tex.px && !tex.alpha) || tex.w <= 0 || tex.h <= 0) return;
    // The largest texel coordinate of the triangle is pulled in by one: interpolation reaches it.
    int umin = std::min({c0.u, c1.u, c2.u}), umax = std::max({c0.u, c1.u, c2.u});
    int vmin = std::min({c0.v, c1.v, c2.v}), vmax = std::max({c0.v, c1.v, c2.v});
    // A quad with u from 0 to 16 samples 0 to 15. When all three corners share one u there is no
    // range to shorten, and the texel stays as given.
    if (umax > umin)
        for (Corner* c : {&c0, &c1, &c2})
            if (c->u == umax) --c->u;
    if (vmax > vmin)
        for (Corner* c : {&c0, &c1, &c2})
            if (c->v == vmax) --c->v;
    Setup s;
    if (!Prepare(f, c0, c1, c2, s)) return;
    // texel = (w0 * (u0 - u2) + w1 * (u1 - u2) + u2 * area) / area, stepped along a row as a
    // whole part and a remainder.
    const int64_t su0 = c0.u - c2.u, su1 = c1.u - c2.u, sv0 = c0.v - c2.v, sv1 = c1.v - c2.v;
    const int64_t area = s.area;
    // The change of the numerator for one pixel to the right. The u2 * area part is constant and
    // drops out.
    const int64_t dnu = s.dx[0] * su0 + s.dx[1] * su1, dnv = s.dx[0] * sv0 + s.dx[1] * sv1;
    // Division rounded down, which keeps the remainder in [0, area) for negative numbers as well:
    // -7 by 4 gives -2 and 1. The stepping relies on this, since it carries in one direction.
    auto split = [area](int64_t n, int64_t& q, int64_t& r) {
        q = n / area, r = n % area;
        if (r < 0) r += area, --q;
    };
    int64_t qdu, rdu, qdv, rdv;
    split(dnu, qdu, rdu);
    split(dnv, qdv, rdv);
    const uint32_t mr = tint.r, mg = tint.g, mb = tint.b, ma = tint.a;
    const bool plain = mr == 255 && mg == 255 && mb == 255 && ma == 255;
    const int across = TilesAcross(tex.w), blocks = BlocksAcross(tex.w);
    int64_t w[3] = {s.row[0], s.row[1], s.row[2]};
    for (int y = 0; y < s.h; ++y) {
        int lo, hi;
        if (Span(s, w, lo, hi)) {
            // Weights at the first covered pixel, without the bias, which decides coverage and
            // would shift the texels. The third weight is not needed, as it is area - w0 - w1.
            int64_t w0 = w[0] + s.dx[0] * lo, w1 = w[1] + s.dx[1] * lo;
            int64_t qu, ru, qv, rv;
            split(w0 * su0 + w1 * su1 + int64_t(c2.u) * area, qu, ru);
            split(w0 * sv0 + w1 * sv1 + int64_t(c2.v) * area, qv, rv);
            uint32_t* d = f.px + size_t(s.y0 + y) * f.pitch + s.x0;
            // The frame is larger than the caches, and rows of a triangle are not read in a way
            // the processor foresees: the row two ahead is fetched now.
            if (y + 2 < s.h)
                for (int x = lo; x <= hi; x += 16) __builtin_prefetch(d + 2 * size_t(f.pitch) + x, 1);
            // Texel coordinates move in a straight line along the row: when both ends are on the
            // texture, every pixel between is, and the walk needs no clamping.
            const int64_t steps = hi - lo;
            // The texel of the row's last pixel without walking there. From 2 with remainder 3,
            // five steps of 0 and remainder 4 over area 10 make 23, so it ends at texel 4.
            auto endAt = [&](int64_t q0, int64_t r0, int64_t qd, int64_t rd) {
                int64_t r = r0 + rd * steps;
                return q0 + qd * steps + (r >= 0 ? r / area : -((-r + area - 1) / area));
            };
            const int64_t qu1 = endAt(qu, ru, qdu, rdu), qv1 = endAt(qv, rv, qdv, rdv);
            const bool inside = std::min(qu, qu1) >= 0 && std::max(qu, qu1) < tex.w && std::min(qv, qv1) >= 0 &&
                std::max(qv, qv1) < tex.h;
            // One body for several walks: the type of `zero` sets the width of the integers and
            // `clampTo` says, at compile time, whether coordinates are clamped.
            auto walk = [&](auto zero, auto clampTo) {
                using I = decltype(zero);
                constexpr bool clamped = decltype(clampTo)::value;
                I iu = I(qu), iru = I(ru), iv = I(qv), irv = I(rv);
                const I idu = I(qdu), irdu = I(rdu), idv = I(qdv), irdv = I(rdv), iarea = I(area);
                for (int x = lo; x <= hi; ++x) {
                    int tu = int(iu), tv = int(iv);
                    // Clamps the copies used for reading and not iu and iv, so a walk that starts
                    // off the texture still arrives at the right texel.
                    if constexpr (clamped) tu = std::clamp(tu, 0, tex.w - 1), tv = std::clamp(tv, 0, tex.h - 1);
                    iu += idu, iru += irdu;
                    // Both remainders are below area, so one subtraction is enough.
                    if (iru >= iarea) iru -= iarea, ++iu;
                    iv += idv, irv += irdv;
                    if (irv >= iarea) irv -= iarea, ++iv;
                    // Skipping is possible here because the coordinates have already moved on to
                    // the next pixel.
                    if (tex.clear && tex.clear[size_t(tv >> BLOCK_SHIFT) * blocks + (tu >> BLOCK_SHIFT)]) continue;
                    size_t at = TileIndex(across, tu, tv);
                    // Both forms end up as the same 32-bit texel, with red in the lowest byte and
                    // alpha in the highest.
                    uint32_t t = tex.alpha ? tex.rgb | uint32_t(tex.alpha[at]) << 24 : tex.px[at];
                    uint32_t sr = t & 0xff, sg = (t >> 8) & 0xff, sb = (t >> 16) & 0xff, sa = t >> 24;
                    if (!plain) {
                        sr = Div255(sr * mr), sg = Div255(sg * mg), sb = Div255(sb * mb), sa = Div255(sa * ma);
                    }
                    if (sa == 255) {
                        d[x] = sr | sg << 8 | sb << 16 | 0xff000000u;
                    } else if (sa != 0) {
                        sr = Div255(sr * sa), sg = Div255(sg * sa), sb = Div255(sb * sa);
                        uint32_t o = d[x], k = 255 - sa;
                        // Source 200 at alpha 128 over 100 gives 100 + 49 = 149, each term rounded
                        // down by itself as in RowAvx2.
                        uint32_t dr = sr + Div255(k * (o & 0xff)), dg = sg + Div255(k * ((o >> 8) & 0xff));
                        uint32_t db = sb + Div255(k * ((o >> 16) & 0xff)), da = sa + Div255(k * (o >> 24));
                        d[x] = dr | dg << 8 | db << 16 | da << 24;
                    }
                }
            };
            // 32-bit steps whenever the triangle's numbers fit (any quad of a screen's size does).
            const bool small = area < (int64_t(1) << 30) && std::abs(qu) < (1 << 20) && std::abs(qv) < (1 << 20) &&
                std::abs(qu1) < (1 << 20) && std::abs(qv1) < (1 << 20);
#if SOFTRASTER_AVX2
            const bool simd = g_simd && CpuHasAvx2();
#else
            const bool simd = false;
#endif
            // RowAvx2 has neither clamping nor 64-bit steps, so it needs both conditions. Large
            // numbers take the 64-bit walk, which clamps whether or not the row is inside.
            if (small && inside && simd) {
#if SOFTRASTER_AVX2
                RowWalk rw{int32_t(qu),  int32_t(ru),  int32_t(qv),  int32_t(rv),  int32_t(qdu),
                           int32_t(rdu), int32_t(qdv), int32_t(rdv), int32_t(area)};
                // The walk was set up for pixel lo, so the pointer starts there too; hi is
                // included, hence the + 1.
                RowAvx2(d + lo, hi - lo + 1, rw, tex, across, blocks, tint);
#endif
            } else if (small && inside)
                walk(int32_t(0), std::false_type{});
            else if (small)
                walk(int32_t(0), std::true_type{});
            else
                walk(int64_t(0), std::true_type{});
        }
        // Runs for rows with no covered pixel as well, or the rows below would be tested against
        // the wrong edge values.
        for (int i = 0; i < 3; ++i) w[i] += s.dy[i];
    }
}

// Blends w x h pixels at (x, y) without scaling. Here src holds plain rows, srcPitch pixels apart,
// not the tiles made by Tile.
void BlendCopy(const Frame& f, const uint32_t* src, int srcPitch, int x, int y, int w, int h, Rgba tint) {
    if (!f.px || !src || tint.a == 0) return;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0), x1 = std::min(x + w, f.w), y1 = std::min(y + h, f.h);
    if (x1 <= x0 || y1 <= y0) return;
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    const uint32_t mr = tint.r, mg = tint.g, mb = tint.b, ma = tint.a;
#if SOFTRASTER_AVX2
    const bool simd = g_simd && CpuHasAvx2();
#else
    [[maybe_unused]] const bool simd = false;  // one pixel at a time below
#endif
    for (int yy = y0; yy < y1; ++yy) {
        uint32_t* d = f.px + size_t(yy) * f.pitch + x0;
        // What the frame cuts off at the left and top is skipped in the source too: at x = -3 the
        // copy starts from source column 3.
        const uint32_t* s = src + size_t(yy - y) * srcPitch + (x0 - x);
        const int n = x1 - x0;
#if SOFTRASTER_AVX2
        if (simd) {
            BlendRowAvx2(d, s, n, tint);
            continue;
        }
#endif
        for (int i = 0; i < n; ++i) {
            const uint32_t t = s[i], o = d[i];
            uint32_t sr = t & 0xff, sg = (t >> 8) & 0xff, sb = (t >> 16) & 0xff, sa = t >> 24;
            const uint32_t or_ = o & 0xff, og = (o >> 8) & 0xff, ob = (o >> 16) & 0xff, oa = o >> 24;
            if (plain) {
                if (sa == 255) {
                    d[i] = t;
                } else if (sa != 0) {
                    const uint32_t k = 255 - sa;
                    // Untinted pixels use the shift by 8, like FillTriangle, while tinted ones
                    // below divide by 255. Results can differ by a step between the two, so
                    // BlendRowAvx2 keeps the same split.
                    d[i] = (((sr * sa) >> 8) + ((or_ * k) >> 8)) | (((sg * sa) >> 8) + ((og * k) >> 8)) << 8 |
                        (((sb * sa) >> 8) + ((ob * k) >> 8)) << 16 | (((255 * sa) >> 8) + ((oa * k) >> 8)) << 24;
                }
                continue;
            }
            sr = Div255(sr * mr), sg = Div255(sg * mg), sb = Div255(sb * mb), sa = Div255(sa * ma);
            sr = Div255(sr * sa), sg = Div255(sg * sa), sb = Div255(sb * sa);
            const uint32_t k = 255 - sa;
            d[i] = (sr + Div255(k * or_)) | (sg + Div255(k * og)) << 8 | (sb + Div255(k * ob)) << 16 |
                (sa + Div255(k * oa)) << 24;
        }
    }
}

// Covers the same pixels as BlitTriangle for the same corner positions, since both rely on Prepare
// and Span. The u and v of the corners play no part.
void FillTriangle(const Frame& f, Corner c0, Corner c1, Corner c2, Rgba colour) {
    if (!f.px || colour.a == 0) return;
    Setup s;
    if (!Prepare(f, c0, c1, c2, s)) return;
    const uint32_t a = colour.a, k = 255 - a;
    const uint32_t solid = uint32_t(colour.r) | uint32_t(colour.g) << 8 | uint32_t(colour.b) << 16 | 0xff000000u;
    // Each channel: (source * alpha >> 8) + (destination * (255 - alpha) >> 8); the alpha
    // channel's source term is alpha * 255 >> 8.
    const uint32_t pr = (colour.r * a) >> 8, pg = (colour.g * a) >> 8, pb = (colour.b * a) >> 8, pa = (a * 255) >> 8;
    int64_t w[3] = {s.row[0], s.row[1], s.row[2]};
    for (int y = 0; y < s.h; ++y) {
        int lo, hi;
        if (Span(s, w, lo, hi)) {
            uint32_t* d = f.px + size_t(s.y0 + y) * f.pitch + s.x0;
            // Opaque fills write the colour directly. The shifted formula would store 254 for a
            // channel of 255.
            if (a == 255) {
                std::fill(d + lo, d + hi + 1, solid);
            } else {
                for (int x = lo; x <= hi; ++x) {
                    uint32_t o = d[x];
                    // The source terms are worked out once for the triangle. Red 200 at alpha 128
                    // over 80 gives 100 + 39 = 139.
                    uint32_t dr = pr + (((o & 0xff) * k) >> 8), dg = pg + ((((o >> 8) & 0xff) * k) >> 8);
                    uint32_t db = pb + ((((o >> 16) & 0xff) * k) >> 8), da = pa + (((o >> 24) * k) >> 8);
                    d[x] = dr | dg << 8 | db << 16 | da << 24;
                }
            }
        }
        for (int i = 0; i < 3; ++i) w[i] += s.dy[i];
    }
}

// Fills an upright rectangle given in whole pixels, cut to the frame: x = -4 with w = 10 fills
// columns 0 to 5. It divides by 255 exactly, unlike FillTriangle, so one formula serves every
// alpha: 0 leaves the bytes as they were and 255 replaces them.
void FillRect(const Frame& f, int x, int y, int w, int h, Rgba colour) {
    if (!f.px) return;
    int x0 = std::max(x, 0), y0 = std::max(y, 0), x1 = std::min(x + w, f.w), y1 = std::min(y + h, f.h);
    if (x1 <= x0 || y1 <= y0) return;
    const uint32_t a = colour.a, k = 255 - a;
    const uint32_t pr = Div255(colour.r * a), pg = Div255(colour.g * a), pb = Div255(colour.b * a);
    for (int yy = y0; yy < y1; ++yy) {
        uint32_t* d = f.px + size_t(yy) * f.pitch;
        for (int xx = x0; xx < x1; ++xx) {
            uint32_t o = d[xx];
            uint32_t dr = pr + Div255(k * (o & 0xff)), dg = pg + Div255(k * ((o >> 8) & 0xff));
            uint32_t db = pb + Div255(k * ((o >> 16) & 0xff)), da = a + Div255(k * (o >> 24));
            d[xx] = dr | dg << 8 | db << 16 | da << 24;
        }
    }
}

}  // namespace softraster
