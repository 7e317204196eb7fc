// The software renderer's own triangles and fills against SDL's software renderer: the same
// quads drawn both ways on the same background must leave the same bytes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <random>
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

TEST_P(SoftRasterTest, DrawsTheSameBytesAsSdl) {
    const Case& c = GetParam();
    const int W = 181, H = 137;
    std::mt19937 rng(1234);
    std::vector<uint32_t> background(size_t(W) * H);
    for (auto& p : background) p = rng();
    Side sdl(W, H, false, background), own(W, H, true, background);
    std::uniform_real_distribution<float> pos(-40.f, W + 40.f), size(c.minSize, c.maxSize), angle(0.f, 360.f);
    std::uniform_int_distribution<int> byte(0, 255);
    // A picture each: a picture's texture belongs to the renderer that drew it first.
    std::mt19937 texRng(99), texRng2(99);
    auto pic = Noise(texRng, 23, 17), pic2 = Noise(texRng2, 23, 17);
    for (int i = 0; i < 300; ++i) {
        Vec2 centre{pos(rng), pos(rng) * H / W};
        float deg = c.turned ? angle(rng) : 0.f;
        Quad q = Quad::Rotated(centre, size(rng), size(rng), deg);
        Color col{byte(rng) / 255.f, byte(rng) / 255.f, byte(rng) / 255.f, (i % 5 == 0 ? 255 : byte(rng)) / 255.f};
        Rect part{float(i % 5), float(i % 3), 15.f, 12.f};
        for (Side* s : {&sdl, &own}) {
            if (c.textured)
                s->r.DrawPicture(s == &sdl ? *pic : *pic2, q, col, i % 2 ? &part : nullptr);
            else
                s->r.FillQuad(q, col);
        }
    }
    auto [n, worst] = own.Diff(sdl);
    EXPECT_EQ(n, 0) << c.what << ": pixels that differ (largest difference " << worst << ")";
}

INSTANTIATE_TEST_SUITE_P(Quads, SoftRasterTest,
                         ::testing::Values(Case{"turned fills", 1.f, 90.f, true, false},
                                           Case{"upright fills", 1.f, 90.f, false, false},
                                           Case{"thin turned fills", 0.2f, 3.f, true, false},
                                           Case{"turned pictures", 1.f, 90.f, true, true},
                                           Case{"large turned pictures", 80.f, 300.f, true, true}));
