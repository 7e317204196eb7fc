// Pictures by resource path: PNG before SVG, cached, and one log line for a missing or broken one.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Resources.h"
#include "platform/render/Picture.h"
#include "tests/support/EngineTest.h"

namespace {
void WritePng(const std::string& file, int w, int h, uint32_t rgba) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, rgba >> 24, (rgba >> 16) & 255, (rgba >> 8) & 255, rgba & 255));
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
    SDL_FreeSurface(s);
}
void WriteText(const std::string& file, const std::string& text) { std::ofstream(file) << text; }
}  // namespace

class PictureTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = MakeTempDir("pictures");
        std::filesystem::create_directories(root + "/Sprites");
        WritePng(root + "/Sprites/red.png", 30, 20, 0xff0000ff);
        WriteText(root + "/Sprites/both.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>");
        WritePng(root + "/Sprites/both.png", 5, 7, 0x00ff00ff);
        WriteText(root + "/Sprites/dot.svg",
                  "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                  "<rect width='40' height='20' fill='#0000ff'/></svg>");
        WriteText(root + "/Sprites/broken.png", "this is not a png");
        Resources::SetRoot(root);
        Picture::ClearCache();
        Picture::SetRasterScale(1);
        Picture::SetLazyDecoding(false);
    }
    void TearDown() override {
        Picture::ClearCache();
        Picture::SetRasterScale(1);
        Picture::SetLazyDecoding(false);
        std::filesystem::remove_all(root);
        EngineTest::TearDown();
    }
    std::string root;
};

TEST_F(PictureTest, LoadsPngFirstCachesByPathAndDecodesPixels) {
    auto red = Picture::Load("Sprites/red");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->width(), 30);
    EXPECT_EQ(red->height(), 20);
    EXPECT_FLOAT_EQ(red->pixelsPerUnit, 100);
    EXPECT_EQ(red->pivot, (Vec2{0.5f, 0.5f}));
    const auto* px = red->Pixels();
    ASSERT_TRUE(px);
    EXPECT_EQ((*px)[0], 255);
    EXPECT_EQ((*px)[1], 0);
    EXPECT_EQ((*px)[3], 255);
    EXPECT_EQ(Picture::Load("Sprites/red"), red);
    auto both = Picture::Load("Sprites/both");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->width(), 5);  // the PNG, not the SVG
}

TEST_F(PictureTest, SvgReportsItsOwnSizeButRastersAtTheScreenDensity) {
    Picture::SetRasterScale(2);
    auto dot = Picture::Load("Sprites/dot");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->width(), 40);
    EXPECT_EQ(dot->height(), 20);
    EXPECT_EQ(dot->rasterWidth(), 80);
    EXPECT_EQ(dot->rasterHeight(), 40);
    const auto* px = dot->Pixels();
    ASSERT_TRUE(px);
    size_t mid = (20 * 80 + 40) * 4;
    EXPECT_EQ((*px)[mid + 2], 255);  // blue
    EXPECT_EQ((*px)[mid + 0], 0);
}

TEST_F(PictureTest, MissingOrBrokenPictureIsNullAndLoggedOnceByPath) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Picture::Load("Sprites/nothing"));
        EXPECT_FALSE(Picture::Load("Sprites/broken"));
    }
    EXPECT_EQ(CountLogged("Sprites/nothing"), 1u);
    EXPECT_EQ(CountLogged("Sprites/broken"), 1u);
}

TEST_F(PictureTest, LazyDecodingKnowsSizeAndExistenceAtLoad) {
    Picture::SetLazyDecoding(true);
    auto red = Picture::Load("Sprites/red");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->width(), 30);
    EXPECT_EQ(red->height(), 20);
    EXPECT_FALSE(Picture::Load("Sprites/broken"));  // not a PNG header: refused at load
    ASSERT_TRUE(red->Pixels());
    EXPECT_EQ((*red->Pixels())[0], 255);
}

TEST_F(PictureTest, PixelPicturesKeepTheirBufferAndBumpTheVersion) {
    EXPECT_FALSE(Picture::FromPixels(2, 2, std::vector<uint8_t>(3)));
    EXPECT_FALSE(Picture::FromPixels(0, 2, {}));
    auto p = Picture::FromPixels(2, 1, {1, 2, 3, 4, 5, 6, 7, 8}, "text");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width(), 2);
    uint64_t v = p->version();
    p->SetPixels(1, 1, {9, 9, 9, 9});
    EXPECT_GT(p->version(), v);
    EXPECT_EQ(p->width(), 1);
    EXPECT_EQ((*p->Pixels())[0], 9);
}
