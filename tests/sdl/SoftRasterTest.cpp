// The software renderer's own triangles and fills against SDL's software renderer: the same
// quads drawn both ways on the same background must leave the same bytes (fills), or bytes a few
// levels apart on a few pixels (turned pictures).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/render/Picture.h"
#include "platform/sdl/SdlRenderer.h"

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

struct Case {
    const char* what;
    float minSize, maxSize;
    bool turned;
    bool textured;
};
}  // namespace

class SoftRasterTest : public ::testing::TestWithParam<Case> {};

TEST_P(SoftRasterTest, MatchesSdlsSoftwareRenderer) {
    const Case& c = GetParam();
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
    auto pic = Noise(texRng, 23, 17), pic2 = Noise(texRng2, 23, 17);
    for (int i = 0; i < 300; ++i) {
        const float x = pos(), y = pos() * H / W;
        Vec2 centre{x, y};
        float deg = c.turned ? angle() : 0.f;
        const float w = size(), h = size();
        Quad q = Quad::Rotated(centre, w, h, deg);
        const float red = byte() / 255.f, green = byte() / 255.f, blue = byte() / 255.f;
        Color col{red, green, blue, (i % 5 == 0 ? 255 : byte()) / 255.f};
        Rect part{float(i % 5), float(i % 3), 15.f, 12.f};
        for (Side* s : {&sdl, &own}) {
            if (c.textured)
                s->r.DrawPicture(s == &sdl ? *pic : *pic2, q, col, i % 2 ? &part : nullptr);
            else
                s->r.FillQuad(q, col);
        }
    }
    auto [n, worst] = own.Diff(sdl);
    if (c.textured) {
        // A turned picture's texel lookups and blend may round apart from SDL's on a few pixels
        // (a few levels at most); fills match byte for byte.
        EXPECT_LE(n, W * H / 100) << c.what << ": pixels that differ (largest difference " << worst << ")";
        EXPECT_LE(worst, 8) << c.what << ": " << n << " pixels differ";
    } else {
        EXPECT_EQ(n, 0) << c.what << ": pixels that differ (largest difference " << worst << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Quads, SoftRasterTest,
                         ::testing::Values(Case{"turned fills", 1.f, 90.f, true, false},
                                           Case{"upright fills", 1.f, 90.f, false, false},
                                           Case{"thin turned fills", 0.2f, 3.f, true, false},
                                           Case{"turned pictures", 1.f, 90.f, true, true},
                                           Case{"large turned pictures", 80.f, 300.f, true, true}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });
