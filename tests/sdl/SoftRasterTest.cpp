// The software renderer's own triangles and fills against SDL's software renderer: the same
// quads drawn both ways on the same background must leave the same bytes (fills), or bytes a few
// levels apart on a few pixels (turned pictures).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/render/Picture.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SoftRaster.h"

namespace {
struct Side {
    SDL_Surface* frame = nullptr;
    SdlRenderer r;
    Side(int w, int h, bool own, const std::vector<uint32_t>& background) {
        frame = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        std::memcpy(frame->pixels, background.data(), background.size() * 4);
        r.sdl = SDL_CreateSoftwareRenderer(frame);
        r.w = w, r.h = h;
        if (own) r.SetSoftwareFrame(frame);
        SDL_SetRenderDrawBlendMode(r.sdl, SDL_BLENDMODE_BLEND);
    }
    ~Side() {
        SdlRenderer::DestroyTextures();
        SDL_DestroyRenderer(r.sdl);
        SDL_FreeSurface(frame);
    }
    // Pixels that differ from the other side's, and the largest difference of a channel.
    std::pair<int, int> Diff(const Side& o) const {
        SDL_RenderFlush(r.sdl);
        SDL_RenderFlush(o.r.sdl);
        int n = 0, worst = 0;
        auto* a = static_cast<const uint8_t*>(frame->pixels);
        auto* b = static_cast<const uint8_t*>(o.frame->pixels);
        for (int i = 0; i < frame->w * frame->h; ++i) {
            int d = 0;
            for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(a[i * 4 + c]) - int(b[i * 4 + c])));
            n += d > 0;
            worst = std::max(worst, d);
        }
        return {n, worst};
    }
};

std::shared_ptr<Picture> Noise(std::mt19937& rng, int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(rng());
    // Some texels fully clear and some opaque, as in real pictures.
    for (size_t i = 3; i < px.size(); i += 16) px[i] = 0;
    for (size_t i = 7; i < px.size(); i += 16) px[i] = 255;
    return Picture::FromPixels(w, h, std::move(px));
}

// A picture in one colour (a faint pattern): random alphas, whole clear stretches and a few
// opaque texels, so the raster keeps only its alpha and skips its clear blocks.
std::shared_ptr<Picture> OneColour(std::mt19937& rng, int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = 250, p[1] = 240, p[2] = 30;
            bool ring = (x / 9 + y / 7) % 3 == 0;
            p[3] = ring ? uint8_t(rng() % 3 == 0 ? 255 : rng()) : 0;
            if (!p[3]) p[0] = p[1] = p[2] = uint8_t(rng());  // a clear texel's colour is anything
        }
    return Picture::FromPixels(w, h, std::move(px));
}

enum class Kind { Noise, OneColour };

struct Case {
    const char* what;
    float minSize, maxSize;
    bool turned;
    bool textured;
    Kind kind = Kind::Noise;
};
}  // namespace

class SoftRasterTest : public ::testing::TestWithParam<Case> {
protected:
    void Draw(const Case& c, bool simd);
};

// Both walks of a turned picture's rows (eight pixels at a time where the processor can, and one
// at a time) must leave SDL's bytes, or (turned pictures) bytes a few levels from them.
TEST_P(SoftRasterTest, MatchesSdlsSoftwareRenderer) {
    for (bool simd : {true, false}) {
        softraster::SetSimd(simd);
        Draw(GetParam(), simd);
    }
    softraster::SetSimd(true);
}

void SoftRasterTest::Draw(const Case& c, bool simd) {
    const int W = 181, H = 137;
    std::mt19937 rng(1234);
    std::vector<uint32_t> background(size_t(W) * H);
    for (auto& p : background) p = rng();
    Side sdl(W, H, false, background), own(W, H, true, background);
    // Draws made from the generator's raw numbers: the standard distributions differ between
    // standard libraries, and both libraries build this test.
    auto uniform = [&rng](float lo, float hi) { return lo + (hi - lo) * float(rng() >> 8) * (1.f / 16777216.f); };
    auto pos = [&] { return uniform(-40.f, W + 40.f); };
    auto size = [&] { return uniform(c.minSize, c.maxSize); };
    auto angle = [&] { return uniform(0.f, 360.f); };
    auto byte = [&] { return int(rng() & 255u); };
    // A picture each: a picture's texture belongs to the renderer that drew it first.
    std::mt19937 texRng(99), texRng2(99);
    auto make = [&](std::mt19937& r) { return c.kind == Kind::OneColour ? OneColour(r, 70, 45) : Noise(r, 23, 17); };
    auto pic = make(texRng), pic2 = make(texRng2);
    for (int i = 0; i < 300; ++i) {
        const float x = pos(), y = pos() * H / W;
        Vec2 centre{x, y};
        float deg = c.turned ? angle() : 0.f;
        const float w = size(), h = size();
        Quad q = Quad::Rotated(centre, w, h, deg);
        const float red = byte() / 255.f, green = byte() / 255.f, blue = byte() / 255.f;
        Color col{red, green, blue, (i % 5 == 0 ? 255 : byte()) / 255.f};
        Rect part{float(i % 5), float(i % 3), 15.f, 12.f};
        if (c.textured && !c.turned && i % 4 == 1) {
            // Untinted, at the part's own size (a plain 1:1 blend) or scaled.
            col = Color{1, 1, 1, 1};
            if (i % 8 == 1) q = Quad::Rotated({std::round(centre.x) + 0.5f, std::round(centre.y)}, 15, 12, 0);
        }
        for (Side* s : {&sdl, &own}) {
            if (c.textured)
                s->r.DrawPicture(s == &sdl ? *pic : *pic2, q, col, i % 2 ? &part : nullptr);
            else
                s->r.FillQuad(q, col);
            // Upright copies are drawn twice, in two frames: the second time from the scaled copy
            // kept since the first.
            if (c.textured && !c.turned && i % 3 == 0) {
                s->r.EndFrame();
                s->r.DrawPicture(s == &sdl ? *pic : *pic2, q, col, i % 2 ? &part : nullptr);
            }
        }
    }
    auto [n, worst] = own.Diff(sdl);
    if (c.textured && c.turned) {
        // A turned picture's texel lookups and blend may round apart from SDL's on a few pixels
        // (under 1%, at most 16 levels of 255); fills and upright pictures match byte for byte.
        EXPECT_LE(n, W * H / 100) << c.what << (simd ? "" : " (a pixel at a time)")
                                  << ": pixels that differ (largest difference " << worst << ")";
        EXPECT_LE(worst, 16) << c.what << (simd ? "" : " (a pixel at a time)") << ": " << n << " pixels differ";
    } else {
        EXPECT_EQ(n, 0) << c.what << (simd ? "" : " (a pixel at a time)") << ": pixels that differ (largest difference "
                        << worst << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Quads, SoftRasterTest,
    ::testing::Values(Case{"turned fills", 1.f, 90.f, true, false}, Case{"upright fills", 1.f, 90.f, false, false},
                      Case{"thin turned fills", 0.2f, 3.f, true, false}, Case{"turned pictures", 1.f, 90.f, true, true},
                      Case{"large turned pictures", 80.f, 300.f, true, true},
                      Case{"turned pictures in one colour", 1.f, 90.f, true, true, Kind::OneColour},
                      Case{"large turned pictures in one colour", 80.f, 300.f, true, true, Kind::OneColour},
                      Case{"scaled upright pictures", 1.f, 120.f, false, true},
                      Case{"scaled upright pictures in one colour", 1.f, 120.f, false, true, Kind::OneColour}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

// A scaled copy is kept while its picture is drawn at that size, and goes two frames after its
// last draw; a picture changing its pixels drops its copies.
TEST(SoftRasterScaledCopies, AreKeptWhileDrawnAndDroppedAfter) {
    std::mt19937 rng(5);
    std::vector<uint32_t> background(size_t(64) * 48, 0xff204060u);
    Side own(64, 48, true, background);
    auto pic = Noise(rng, 23, 17);
    const size_t before = SdlRenderer::ScaledCopyCount();
    Quad big = Quad::Rotated({30, 24}, 40, 30, 0), small = Quad::Rotated({30, 24}, 20, 10, 0);
    for (int frame = 0; frame < 5; ++frame) {
        own.r.DrawPicture(*pic, big, Color{1, 1, 1, 1}, nullptr);
        own.r.EndFrame();
    }
    EXPECT_EQ(SdlRenderer::ScaledCopyCount(), before + 1);  // made once, drawn five times
    own.r.DrawPicture(*pic, small, Color{1, 1, 1, 1}, nullptr);
    EXPECT_EQ(SdlRenderer::ScaledCopyCount(), before + 2);
    own.r.EndFrame();
    own.r.EndFrame();
    own.r.EndFrame();
    EXPECT_EQ(SdlRenderer::ScaledCopyCount(), before);
    // 1:1 needs no copy.
    own.r.DrawPicture(*pic, Quad::Rotated({30, 24}, 23, 17, 0), Color{1, 1, 1, 1}, nullptr);
    EXPECT_EQ(SdlRenderer::ScaledCopyCount(), before);
    own.r.DrawPicture(*pic, big, Color{1, 1, 1, 1}, nullptr);
    EXPECT_EQ(SdlRenderer::ScaledCopyCount(), before + 1);
    std::vector<uint8_t> px(23 * 17 * 4, 200);
    pic->SetPixels(23, 17, px);
    own.r.DrawPicture(*pic, big, Color{1, 1, 1, 1}, nullptr);
    EXPECT_EQ(SdlRenderer::ScaledCopyCount(), before + 1);  // the old pixels' copy went
}
