/*
 * Shrinks an RGBA8 picture with two passes of one averaging routine: rows are narrowed first, then
 * the columns of that result. In between, pixels are floats with colour multiplied by alpha, which
 * the last step divides out again.
 */
#include "platform/sdl/SdlResample.h"

#include <algorithm>
#include <cmath>

namespace {
// One axis of an area-averaging resample, `n` samples down to `m` (m <= n), over `lines` lines of
// 4 floats a sample: laid out [lines][n][4] when alongRows, else [n][lines][4]; out likewise.
void ResampleAxis(const std::vector<float>& in, std::vector<float>& out, int n, int m, int lines, bool alongRows) {
    out.assign(size_t(lines) * m * 4, 0.f);
    const double k = double(n) / m;
    for (int j = 0; j < m; ++j) {
        double a = j * k, b = a + k;
        for (int i = int(a); i < n && i < b; ++i) {
            // The weight is the share of the output sample's span that input i covers, so the
            // weights add up to one. From 5 to 2 the span is 2.5, and output 0 takes 0.4, 0.4 and
            // 0.2 of inputs 0 to 2.
            float w = float((std::min(b, double(i + 1)) - std::max(a, double(i))) / k);
            if (w <= 0) continue;
            for (int l = 0; l < lines; ++l) {
                const float* src = alongRows ? &in[(size_t(l) * n + i) * 4] : &in[(size_t(i) * lines + l) * 4];
                float* dst = alongRows ? &out[(size_t(l) * m + j) * 4] : &out[(size_t(j) * lines + l) * 4];
                for (int c = 0; c < 4; ++c) dst[c] += src[c] * w;
            }
        }
    }
}

}  // namespace

std::vector<uint8_t> DownsampleRgba(const std::vector<uint8_t>& px, int w, int h, int maxSide, int& outW, int& outH) {
    float k = float(maxSide) / float(std::max(w, h));
    // Neither side grows, and a thin one keeps a pixel: 1000 x 2 at maxSide 100 gives 100 x 1.
    outW = std::max(1, std::min(w, int(std::lround(w * k))));
    outH = std::max(1, std::min(h, int(std::lround(h * k))));
    std::vector<float> a(size_t(w) * h * 4), b, c;
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        float al = px[i * 4 + 3] / 255.f;
        a[i * 4 + 0] = px[i * 4 + 0] * al;
        a[i * 4 + 1] = px[i * 4 + 1] * al;
        a[i * 4 + 2] = px[i * 4 + 2] * al;
        a[i * 4 + 3] = float(px[i * 4 + 3]);
    }
    ResampleAxis(a, b, w, outW, h, true);  // rows: [h][outW]
    a.clear();
    a.shrink_to_fit();
    ResampleAxis(b, c, h, outH, outW, false);  // columns: [outH][outW]
    std::vector<uint8_t> out(size_t(outW) * outH * 4);
    for (size_t i = 0; i < size_t(outW) * outH; ++i) {
        float al = c[i * 4 + 3];
        // Colour 200 averaged evenly with a clear pixel holds 100 at alpha 127.5, and 100 * 255 /
        // 127.5 is 200 again. Zero alpha would divide by zero, so it gives black.
        float un = al > 0.f ? 255.f / al : 0.f;
        for (int ch = 0; ch < 3; ++ch)
            out[i * 4 + ch] = static_cast<uint8_t>(std::clamp(std::lround(c[i * 4 + ch] * un), 0L, 255L));
        out[i * 4 + 3] = static_cast<uint8_t>(std::clamp(std::lround(al), 0L, 255L));
    }
    return out;
}
