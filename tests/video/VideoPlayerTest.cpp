// The video player: frames over game time, the end of the clip, its sound, and what it draws.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/render/Picture.h"
#include "platform/render/Renderer.h"
#include "platform/video/VideoClip.h"
#include "platform/video/VideoPlayer.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TestWav.h"

namespace {
// Exercises VideoPlayer and VideoClip end to end with a small clip written to a temporary folder:
// two layers, a sound and 240 frames at 60 per second, so 4 seconds. SetUp writes the files and
// makes that folder the resource root, which is why the tests can load by short names such as
// "Video/splash". The tests move game time on with Step and StepSeconds, then read the player's
// frame, its end event, the recorded sounds and the quads it computes. PixelRenderer takes the
// place of a real renderer, so that drawing can be judged by its pixels and by the number of
// calls.
const char* CLIP = R"({ "frameRate": 60, "frameCount": 240, "width": 1080, "height": 1920, "background": "#101820",
  "sound": "Sounds/splash",
  "layers": [
    { "picture": "Video/ring", "keys": [ {"frame": 0, "x": 540, "y": 960, "scale": 6.0, "alpha": 0.4} ] },
    { "picture": "Video/logo",
      "keys": [ {"frame": 0, "x": 540, "y": 960, "scale": 0.6, "rotation": 0, "alpha": 0.0},
                {"frame": 30, "x": 540, "y": 700, "scale": 1.0, "rotation": 90, "alpha": 1.0} ] } ] })";

// A 400x200 bar, orange on the left half and white on the right, so rotations show.
const char* LOGO = R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="200">
  <rect width="200" height="200" fill="#ff8800"/><rect x="200" width="200" height="200" fill="#ffffff"/></svg>)";
const char* RING = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
  <circle cx="50" cy="50" r="40" fill="none" stroke="#3a7bd5" stroke-width="12"/></svg>)";

// `seconds` of silence, for the clip's sound.
std::string Wav(double seconds) {
    // In unsigned 8-bit sound 128 is the middle level, so a constant 128 is silence; 0 would be a
    // full negative swing.
    return TestWav(seconds, [](uint32_t) { return uint8_t(128); });
}

// A software renderer into RGBA pixels: enough to look at a frame and to count draw calls.
class PixelRenderer final : public Renderer {
public:
    // The buffer starts as transparent black, so a pixel that no quad touches keeps alpha 0.
    PixelRenderer(int w, int h) : w_(w), h_(h), px_(size_t(w * h * 4), 0) {}
    Vec2 Size() const override { return {float(w_), float(h_)}; }
    void FillQuad(const Quad& q, Color c) override {
        ++fills;
        Raster(q, [&](float, float) { return c; });
    }
    // The call is counted before the pixels are looked up, so a picture without pixels still adds
    // to draws. The clip rectangle is ignored.
    void DrawPicture(Picture& p, const Quad& q, Color tint, const Rect*) override {
        ++draws;
        const std::vector<uint8_t>* px = p.Pixels();
        if (!px) return;
        int rw = p.rasterWidth(), rh = p.rasterHeight();
        Raster(q, [&](float u, float v) {
            // Nearest-pixel lookup: u and v are scaled to the raster and cut to whole numbers. The
            // clamp to the last row and column guards against a value just under 1 rounding up to
            // the full width or height, which would read past the end.
            size_t i = (size_t(std::min(int(v * rh), rh - 1)) * size_t(rw) + size_t(std::min(int(u * rw), rw - 1))) * 4;
            return Color{(*px)[i] / 255.f * tint.r, (*px)[i + 1] / 255.f * tint.g, (*px)[i + 2] / 255.f * tint.b,
                         (*px)[i + 3] / 255.f * tint.a};
        });
    }
    bool SavePng(const std::string& file) {
        // The surface borrows px_ instead of copying it, so freeing the surface leaves the buffer
        // intact. If creation fails, s is null, ok becomes false and SDL_FreeSurface accepts the
        // null.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px_.data(), w_, h_, 32, w_ * 4, SDL_PIXELFORMAT_RGBA32);
        bool ok = s && IMG_SavePNG(s, file.c_str()) == 0;
        SDL_FreeSurface(s);
        return ok;
    }
    Color At(int x, int y) const {
        const uint8_t* p = &px_[size_t(y * w_ + x) * 4];
        return Color::RGBA8(p[0], p[1], p[2], p[3]);
    }
    int draws = 0, fills = 0;

private:
    // Fills the parallelogram p0, p1, p3 (corners of the quad), blending `shade(u, v)`.
    template <class F>
    void Raster(const Quad& q, F shade) {
        // A point d measured from corner p0 equals u * a + v * b. Cramer's rule below solves that
        // for u and v, and det is the signed area of the parallelogram. Corner p2 takes part in
        // the bounding box but not in this solution.
        Vec2 o = q.p[0], a = q.p[1] - q.p[0], b = q.p[3] - q.p[0];
        float det = a.x * b.y - a.y * b.x;
        // A quad squeezed to a line or a point has no area, and going on would divide by zero.
        if (std::abs(det) < 1e-6f) return;
        float x0 = std::min({q.p[0].x, q.p[1].x, q.p[2].x, q.p[3].x}),
              x1 = std::max({q.p[0].x, q.p[1].x, q.p[2].x, q.p[3].x});
        float y0 = std::min({q.p[0].y, q.p[1].y, q.p[2].y, q.p[3].y}),
              y1 = std::max({q.p[0].y, q.p[1].y, q.p[2].y, q.p[3].y});
        // The loops cover the quad's bounding box cut to the image, so quads hanging over the edge
        // cannot write outside px_.
        for (int y = std::max(0, int(y0)); y < std::min(h_, int(y1) + 1); ++y)
            for (int x = std::max(0, int(x0)); x < std::min(w_, int(x1) + 1); ++x) {
                // Pixels are tested at their centre, hence the half.
                Vec2 d{x + 0.5f - o.x, y + 0.5f - o.y};
                float u = (d.x * b.y - d.y * b.x) / det, v = (a.x * d.y - a.y * d.x) / det;
                // The range is half open, so two quads that share an edge do not both paint the
                // pixels lying exactly on it.
                if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
                Color c = shade(u, v);
                uint8_t* p = &px_[size_t(y * w_ + x) * 4];
                float ch[3] = {c.r, c.g, c.b};
                // Ordinary blending with a colour not yet multiplied by its alpha. White at alpha
                // 0.5 over black gives 127.5, stored as 128.
                for (int k = 0; k < 3; ++k) p[k] = uint8_t(std::lround(ch[k] * 255 * c.a + p[k] * (1 - c.a)));
                p[3] = 255;
            }
    }
    int w_, h_;
    std::vector<uint8_t> px_;
};

// Clips, pictures and render layers are held in static state that outlives a test. The fixture
// clears them before and after each test, because the same resource names point into a newly made
// folder every time.
class VideoPlayerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = MakeTempDir("video");
        std::filesystem::create_directories(root + "/Video");
        std::filesystem::create_directories(root + "/Sounds");
        // Each stream is a temporary, so its file is flushed and closed at the end of the
        // statement, before anything loads it.
        std::ofstream(root + "/Video/splash.json") << CLIP;
        std::ofstream(root + "/Video/logo.svg") << LOGO;
        std::ofstream(root + "/Video/ring.svg") << RING;
        // A zero frame rate is the defect that MissingOrBrokenClipsAreLoggedOnce expects to see in
        // the log.
        std::ofstream(root + "/Video/broken.json") << R"({"frameRate": 0, "frameCount": 10})";
        std::ofstream(root + "/Sounds/splash.wav", std::ios::binary) << Wav(0.5);
        Resources::SetRoot(root);
        VideoClip::ClearCache();
        Picture::ClearCache();
        Renderer::ClearLayers();
        AudioSystem::Init(false);
    }
    void TearDown() override {
        EngineTest::TearDown();
        Renderer::ClearLayers();
        VideoClip::ClearCache();
        Picture::ClearCache();
        std::filesystem::remove_all(root);
    }
    // The clip is set before the first Step, so that it is in place when the player starts. Until
    // a test calls Step, nothing has played.
    VideoPlayer* MakePlayer() {
        auto* p = GameObject::Create("Main Camera")->AddComponent<VideoPlayer>();
        p->clip = VideoClip::Load("Video/splash");
        return p;
    }
    std::string root;
};

TEST_F(VideoPlayerTest, FrameFollowsGameTimeSincePlay) {
    auto* p = MakePlayer();
    ASSERT_TRUE(p->clip);
    EXPECT_EQ(p->frameCount(), 240);
    Step();  // Start plays: frame 0 in the frame of Play
    ASSERT_TRUE(p->isPlaying());
    EXPECT_EQ(p->frame(), 0);
    struct Case {
        double at;
        int64_t frame;
    } cases[] = {{1.0 / 60, 1}, {0.5, 30}, {1.0, 60}, {221.0 / 60, 221}, {239.0 / 60, 239}};
    double now = 0;
    for (const Case& c : cases) {
        // Cases hold absolute times, so the step is the difference from the case before; the times
        // must therefore rise. At 221/60 s the player has to show frame 221 exactly, not 220
        // through rounding.
        StepSeconds(c.at - now);
        now = c.at;
        EXPECT_EQ(p->frame(), c.frame) << "at " << c.at << " s";
    }
    Time::SetTimeScale(0);  // a frozen game freezes the video
    Step(20);
    // Frame 239 is the last one, and twenty more running frames would have ended the clip. Staying
    // here and still playing shows that the time scale reached the player.
    EXPECT_EQ(p->frame(), 239);
    EXPECT_TRUE(p->isPlaying());
}

TEST_F(VideoPlayerTest, TheClipEndsOnItsLastFrameOrLoops) {
    auto* p = MakePlayer();
    int ends = 0;
    p->loopPointReached.AddListener(p, [&] { ++ends; });
    Step();
    // Five seconds is past the clip's four, so without looping it must stop, hold the last frame
    // and report the end once.
    StepSeconds(5);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->frame(), 239);
    EXPECT_EQ(ends, 1);

    p->isLooping = true;
    p->Play();
    EXPECT_EQ(p->frame(), 0);
    Step();  // played between frames: every frame from here on counts
    StepSeconds(4.5);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_EQ(p->frame(), 31);  // 271 frames: once round the 240, then 31
    // The counter was not reset: one end comes from the first run and one from the wrap in this
    // run.
    EXPECT_EQ(ends, 2);
    p->Stop();
    EXPECT_EQ(p->frame(), 0);
    EXPECT_FALSE(p->isPlaying());
}

TEST_F(VideoPlayerTest, SoundPlaysThroughAnAudioSourceWhenItStarts) {
    auto* p = MakePlayer();
    Step();
    auto& r = AudioSystem::Recorded();
    ASSERT_EQ(r.size(), 1u);
    // The test adds no AudioSource itself, yet the player has one after starting, and the recorded
    // source name is that of the player's game object.
    EXPECT_EQ(r[0].clip, "Sounds/splash");
    EXPECT_EQ(r[0].source, "Main Camera");
    ASSERT_TRUE(p->audioSource);
    EXPECT_TRUE(p->audioSource->isPlaying());
}

TEST_F(VideoPlayerTest, LayersAreFittedToCoverTheScreen) {
    auto clip = VideoClip::Load("Video/splash");
    float alpha = 0;
    // A phone of half the reference size: scale 0.5. Frame 15 is halfway between the keys.
    Quad q = VideoPlayer::LayerQuad(*clip, 1, 15, {540, 960}, alpha);
    EXPECT_NEAR(alpha, 0.5f, 1e-4);
    // The midpoint of two opposite corners is the centre whatever the rotation, which is 45
    // degrees at this frame.
    Vec2 c = (q.p[0] + q.p[2]) * 0.5f;
    EXPECT_NEAR(c.x, 270, 0.01);
    EXPECT_NEAR(c.y, 415, 0.01);  // (960 + 700) / 2 * 0.5
    // The edge from p0 to p1 is the picture's width: 400 px, times the layer scale 0.8 halfway
    // between 0.6 and 1.0, times the screen scale 0.5, which makes 160.
    EXPECT_NEAR((q.p[1] - q.p[0]).Length(), 400 * 0.8f * 0.5f, 0.01);
    // A landscape screen: the width decides (1920 / 1080), the clip's top and bottom are cut.
    q = VideoPlayer::LayerQuad(*clip, 1, 0, {1920, 1080}, alpha);
    float s = 1920.f / 1080;
    c = (q.p[0] + q.p[2]) * 0.5f;
    EXPECT_NEAR(c.x, 960, 0.01);
    // Scaled by 1.778 the clip is about 3413 px tall, so its top sits at -1166.7. The layer's 960
    // becomes 1706.7 below that, which lands at 540, the middle of the screen.
    EXPECT_NEAR(c.y, (1080 - 1920 * s) / 2 + 960 * s, 0.01);
    EXPECT_NEAR(alpha, 0.f, 1e-6);
    // Rotation is counter-clockwise: at 90 degrees the picture's top edge faces left, so its top
    // left corner is at the bottom left.
    q = VideoPlayer::LayerQuad(*clip, 1, 30, {1080, 1920}, alpha);
    c = (q.p[0] + q.p[2]) * 0.5f;
    EXPECT_LT(q.p[0].x, c.x);
    // Screen y grows downwards, so a larger y means lower.
    EXPECT_GT(q.p[0].y, c.y);
}

TEST_F(VideoPlayerTest, DrawsTheCurrentFrameWithoutAllocating) {
    auto* p = MakePlayer();
    Step();
    StepSeconds(0.5);
    ASSERT_EQ(p->frame(), 30);
    PixelRenderer warm(270, 480);
    Renderer::DrawLayers(warm);  // decodes the pictures once
    PixelRenderer r(270, 480);
    // The first drawing above has already decoded the pictures, so this count covers the steady
    // cost of a frame alone.
    EXPECT_EQ(allocation_counter::Count([&] { p->Draw(r); }), 0);
    // One fill for the background and one picture call for each of the clip's two layers.
    EXPECT_EQ(r.fills, 1);
    EXPECT_EQ(r.draws, 2);

    PixelRenderer shot(540, 960);
    Renderer::DrawLayers(shot);
    EXPECT_EQ(shot.At(5, 5), Color::RGBA8(0x10, 0x18, 0x20));  // the background
    // The logo at frame 30: turned 90 degrees about (270, 350); its orange half is below.
    Color orange = shot.At(270, 350 + 60), white = shot.At(270, 350 - 60);
    EXPECT_GT(orange.r, 0.9f);
    EXPECT_LT(orange.b, 0.1f);
    EXPECT_GT(white.b, 0.9f);
    std::string file = std::string(SWITCHBACK_BINARY_DIR) + "/video_frame30.png";
    EXPECT_TRUE(shot.SavePng(file));

    p->Stop();  // a stopped player draws nothing
    PixelRenderer none(54, 96);
    Renderer::DrawLayers(none);
    EXPECT_EQ(none.fills + none.draws, 0);
}

TEST_F(VideoPlayerTest, MissingOrBrokenClipsAreLoggedOnce) {
    EXPECT_FALSE(VideoClip::Load("Video/none"));
    // The second load must fail again without adding a second log line.
    EXPECT_FALSE(VideoClip::Load("Video/none"));
    EXPECT_EQ(CountLogged("video clip not found: Video/none"), 1u);
    EXPECT_FALSE(VideoClip::Load("Video/broken"));
    EXPECT_EQ(CountLogged("video clip Video/broken: frameRate"), 1u);
    auto* p = GameObject::Create("Main Camera")->AddComponent<VideoPlayer>();
    Step(3);  // no clip: nothing plays, nothing breaks
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->frame(), 0);
}
}  // namespace
