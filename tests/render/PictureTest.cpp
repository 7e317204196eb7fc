// Pictures by resource path: PNG before SVG, cached, and one log line for a missing or broken one.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/Resources.h"
#include "platform/render/Picture.h"
#include "tests/support/EngineTest.h"

namespace {
// Builds a throwaway resource tree of PNG and SVG files for each test, loads pictures from it by a
// path without extension, and checks size, pixels, cache identity and logging. SetUp writes the
// files, points Resources at the tree and resets the cache, raster scale and decoding mode, which
// Picture holds statically; TearDown resets those three again, so a test may change them freely. A
// test sets mode or scale before it calls Load, and clears the cache when one path must be loaded
// afresh in another mode.
void WritePng(const std::string& file, int w, int h, uint32_t rgba) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // The colour is packed as 0xRRGGBBAA: 0x00ff00ff gives red 0, green 255, blue 0, alpha 255.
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
        // The two files named "both" differ in size, 8 x 8 against 5 x 7, so the width alone tells
        // which one was loaded.
        WriteText(root + "/Sprites/both.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>");
        WritePng(root + "/Sprites/both.png", 5, 7, 0x00ff00ff);
        WriteText(root + "/Sprites/dot.svg",
                  "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                  "<rect width='40' height='20' fill='#0000ff'/></svg>");
        // The file exists but cannot be decoded, which is a different failure from a path with no
        // file.
        WriteText(root + "/Sprites/broken.png", "this is not a png");
        Resources::SetRoot(root);
        Picture::ClearCache();
        Picture::SetRasterScale(1);
        Picture::SetLazyDecoding(false);
    }
    void TearDown() override {
        // The cache goes by path, so a picture kept from this tree could answer for the same
        // relative name in the next test.
        Picture::ClearCache();
        Picture::SetRasterScale(1);
        Picture::SetLazyDecoding(false);
        std::filesystem::remove_all(root);
        EngineTest::TearDown();
    }
    // Temporary directory made in SetUp and deleted in TearDown; tests that need more files write
    // them below it.
    std::string root;
};

TEST_F(PictureTest, LoadsPngFirstCachesByPathAndDecodesPixels) {
    auto red = Picture::Load("Sprites/red");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->width(), 30);
    EXPECT_EQ(red->height(), 20);
    EXPECT_FLOAT_EQ(red->pixelsPerUnit, 100);
    EXPECT_EQ(red->pivot, (Vec2{0.5f, 0.5f}));
    // The buffer holds four bytes a pixel in the order red, green, blue, alpha, so index 3 is the
    // first pixel's alpha.
    const auto* px = red->Pixels();
    ASSERT_TRUE(px);
    EXPECT_EQ((*px)[0], 255);
    EXPECT_EQ((*px)[1], 0);
    EXPECT_EQ((*px)[3], 255);
    // The handles are compared, not the contents: a second load has to give the same object, not
    // an equal copy.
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
    // Row 20, column 40 of a raster 80 pixels wide, four bytes each: (20 * 80 + 40) * 4 = 6560,
    // the centre, well away from the edges.
    size_t mid = (20 * 80 + 40) * 4;
    EXPECT_EQ((*px)[mid + 2], 255);  // blue
    EXPECT_EQ((*px)[mid + 0], 0);
}

TEST_F(PictureTest, MissingOrBrokenPictureIsNullAndLoggedOnceByPath) {
    // Failures must be remembered too: the second and third rounds still give null but add no log
    // line.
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
    // 2 x 2 pixels need 16 bytes, so a buffer of 3 is refused.
    EXPECT_FALSE(Picture::FromPixels(2, 2, std::vector<uint8_t>(3)));
    // The empty buffer does match 0 * 2 * 4 bytes; it is the zero width that is refused.
    EXPECT_FALSE(Picture::FromPixels(0, 2, {}));
    auto p = Picture::FromPixels(2, 1, {1, 2, 3, 4, 5, 6, 7, 8}, "text");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width(), 2);
    uint64_t v = p->version();
    // SetPixels replaces the size along with the bytes, and the version has to grow so that the
    // change can be noticed.
    p->SetPixels(1, 1, {9, 9, 9, 9});
    EXPECT_GT(p->version(), v);
    EXPECT_EQ(p->width(), 1);
    EXPECT_EQ((*p->Pixels())[0], 9);
}

TEST_F(PictureTest, LazySvgIsSizedFromItsHeaderAndRasterisedOnFirstUse) {
    struct Case {
        const char* header;
        int w, h;  // 0: refused
    };
    // Covers both quote styles, a px unit, a viewBox split by spaces or commas as the fallback,
    // and width and height winning over a viewBox.
    const Case cases[] = {
        {"width='40' height='20'", 40, 20},
        {"width=\"12px\" height=\"30px\"", 12, 30},
        {"viewBox='0 0 64 32'", 64, 32},
        {"viewBox='0,0,7,9'", 7, 9},
        {"width='10' height='10' viewBox='0 0 99 99'", 10, 10},
    };
    Picture::SetLazyDecoding(true);
    Picture::SetRasterScale(0.5f);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // A fresh name for each case keeps the path cache from handing back the previous case's
        // picture.
        std::string name = "Sprites/lazy" + std::to_string(n++);
        WriteText(root + "/" + name + ".svg",
                  std::string("<svg xmlns='http://www.w3.org/2000/svg' ") + c.header +
                      "><rect width='100%' height='100%' fill='#00ff00'/></svg>");
        auto p = Picture::Load(name);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->width(), c.w);
        EXPECT_EQ(p->height(), c.h);
        ASSERT_TRUE(p->Pixels());
        EXPECT_EQ(p->width(), c.w);  // rasterising does not change the layout size
        // Half of 7 is 3.5, so the tolerance of one pixel lets the raster round either way.
        EXPECT_NEAR(p->rasterWidth(), c.w * 0.5, 1);
        EXPECT_EQ(p->Pixels()->size(), size_t(p->rasterWidth()) * p->rasterHeight() * 4);
    }
    // A header that says nothing of size falls back to a decode at load.
    WriteText(root + "/Sprites/nosize.svg", "not an svg at all");
    EXPECT_FALSE(Picture::Load("Sprites/nosize"));
}

// A large SVG (the 4000 px background pattern) is never rasterised beyond the largest texture:
// its layout size stays natural, its raster is capped on the longer side, lazy or not.
TEST_F(PictureTest, LargeSvgRasterIsCappedAtTheLargestTexture) {
    WriteText(root + "/Sprites/huge.svg",
              "<svg xmlns='http://www.w3.org/2000/svg' width='4000' height='1000'>"
              "<rect width='4000' height='1000' fill='#ff0000'/></svg>");
    for (bool lazy : {true, false}) {
        SCOPED_TRACE(lazy ? "lazy" : "decoded at load");
        // Both rounds load the same path; without this the second would get the lazy picture of
        // the first.
        Picture::ClearCache();
        Picture::SetLazyDecoding(lazy);
        Picture::SetRasterScale(1.0f);
        auto p = Picture::Load("Sprites/huge");
        ASSERT_TRUE(p);
        // Asking for the pixels first means the raster sizes below describe a finished raster in
        // the lazy round too.
        ASSERT_TRUE(p->Pixels());
        EXPECT_EQ(p->width(), 4000);
        EXPECT_EQ(p->height(), 1000);
        EXPECT_EQ(p->rasterWidth(), Picture::MAX_RASTER_SIZE);
        // The picture is 4:1, so a longer side cut to 2048 leaves 512 for the shorter one.
        EXPECT_EQ(p->rasterHeight(), Picture::MAX_RASTER_SIZE / 4);
        EXPECT_EQ(p->Pixels()->size(), size_t(p->rasterWidth()) * p->rasterHeight() * 4);
        EXPECT_FALSE(p->DrawnAt(1.3f));  // already as dense as a texture can be
    }
}

TEST_F(PictureTest, EveryShippedSvgHasTheSameSizeLazyOrDecoded) {
    const std::string dir = SWITCHBACK_RESOURCES_DIR;
    Resources::SetRoot(dir);
    std::vector<std::string> paths;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.path().extension() == ".svg") {
            // Turns a file such as dir/Sprites/a.svg into the key "Sprites/a", with forward
            // slashes on every platform.
            std::string rel = std::filesystem::relative(e.path(), dir).replace_extension("").generic_string();
            std::string png = dir + "/" + rel + ".png";
            // Load prefers a PNG, so an SVG with one beside it would not be the file measured
            // here.
            if (!std::filesystem::exists(png)) paths.push_back(rel);
        }
    // Without a minimum, an empty or wrong directory would pass with nothing compared.
    ASSERT_GT(paths.size(), 20u);
    std::vector<std::pair<int, int>> lazy;
    Picture::SetLazyDecoding(true);
    for (auto& p : paths) {
        auto pic = Picture::Load(p);
        ASSERT_TRUE(pic) << p;
        lazy.push_back({pic->width(), pic->height()});
    }
    Picture::ClearCache();
    Picture::SetLazyDecoding(false);
    for (size_t i = 0; i < paths.size(); ++i) {
        auto pic = Picture::Load(paths[i]);
        ASSERT_TRUE(pic) << paths[i];
        SDL_RWops* rw = SDL_RWFromFile((dir + "/" + paths[i] + ".svg").c_str(), "rb");
        // SDL_image's own decode serves as the reference size for both passes. It leaves the
        // stream open, hence the separate close.
        SDL_Surface* natural = IMG_LoadSVG_RW(rw);
        SDL_RWclose(rw);
        ASSERT_TRUE(natural) << paths[i];
        EXPECT_EQ(lazy[i], std::make_pair(natural->w, natural->h)) << paths[i];
        EXPECT_EQ(std::make_pair(pic->width(), pic->height()), std::make_pair(natural->w, natural->h)) << paths[i];
        SDL_FreeSurface(natural);
    }
}

TEST_F(PictureTest, SvgDrawnMagnifiedIsRasterisedDenserOnceAndKeepsItsSize) {
    auto dot = Picture::Load("Sprites/dot");  // 40 x 20
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->rasterWidth(), 40);
    uint64_t v = dot->version();
    EXPECT_FALSE(dot->DrawnAt(1.1f));  // a little larger: the raster is fine
    // 40 pixels drawn at 4 need 160 across; true means that a denser raster was made.
    EXPECT_TRUE(dot->DrawnAt(4));
    EXPECT_GT(dot->version(), v);
    EXPECT_GE(dot->rasterWidth(), 160);
    EXPECT_EQ(dot->width(), 40);
    EXPECT_EQ(dot->height(), 20);
    const auto* px = dot->Pixels();
    ASSERT_TRUE(px);
    EXPECT_EQ(px->size(), size_t(dot->rasterWidth()) * dot->rasterHeight() * 4);
    // The centre is worked out from the actual raster, since it may be denser than the 160 asked
    // for.
    size_t mid = (size_t(dot->rasterHeight() / 2) * dot->rasterWidth() + dot->rasterWidth() / 2) * 4;
    EXPECT_EQ((*px)[mid + 2], 255);  // still blue
    // Drawn at the new density from now on: no second raster.
    v = dot->version();
    float k = dot->rasterWidth() / 160.f;
    // The argument counts from the current raster, so the same 160-pixel drawing is now 1 / k. A
    // raster 200 wide would give k = 1.25 and an argument of 0.8.
    EXPECT_FALSE(dot->DrawnAt(1 / k));
    EXPECT_EQ(dot->version(), v);
    // However large it is drawn, the raster stops at 2048 px on its longer side.
    EXPECT_TRUE(dot->DrawnAt(1000));
    EXPECT_LE(dot->rasterWidth(), Picture::MAX_RASTER_SIZE + 1);
    EXPECT_GE(dot->rasterWidth(), Picture::MAX_RASTER_SIZE - 1);
    // At the cap no larger drawing can bring a new raster, so the same request now gives false.
    EXPECT_FALSE(dot->DrawnAt(1000));
    // A PNG (fixed pixels) is never rasterised again.
    auto red = Picture::Load("Sprites/red");
    ASSERT_TRUE(red);
    EXPECT_FALSE(red->DrawnAt(4));
    EXPECT_EQ(red->rasterWidth(), 30);
}
