// Contrast read from the pixels the game draws: the game runs offscreen at phone sizes, and at
// each screenshot of its script every text on screen is found through the UI tree and measured
// against what is drawn around it (at least 4.5:1), the lit indicator's symbol against its disc
// (4.5:1) and its disc against the track (3:1), the lit one told from a waiting one by lightness
// for colour-blind eyes too, and the cream track against the world behind it for every
// character (3:1). The screenshots stay in the build folder (screenshots/contrast_*).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiWalk.h"
#include "runner/Actions.h"
#include "runner/ActionsController.h"
#include "tests/support/EngineTest.h"
#include "tests/support/PngShot.h"

namespace fs = std::filesystem;

namespace {
struct Rgb {
    float r = 0, g = 0, b = 0;  // 0..255
};

float Channel(float v) {
    v /= 255;
    return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}
float Luminance(Rgb c) { return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b); }
/// The WCAG contrast ratio of two colours.
float Contrast(Rgb a, Rgb b) {
    float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
float Distance(Rgb a, Rgb b) {
    float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return std::sqrt(dr * dr + dg * dg + db * db);
}
Rgb Of(SDL_Color c) { return {float(c.r), float(c.g), float(c.b)}; }
Rgb Of(Color c) { return {c.r * 255, c.g * 255, c.b * 255}; }

/// What a colour looks like to a viewer without one kind of cone (Vienot, Brettel and Mollon's
/// matrices on linear light): protanopia, deuteranopia and tritanopia.
enum class Vision { Protan, Deutan, Tritan };
Rgb Simulate(Rgb c, Vision v) {
    static const float M[3][9] = {
        {0.11238f, 0.88762f, 0.0f, 0.11238f, 0.88762f, 0.0f, 0.00401f, -0.00401f, 1.0f},
        {0.29275f, 0.70725f, 0.0f, 0.29275f, 0.70725f, 0.0f, -0.02234f, 0.02234f, 1.0f},
        {1.0f, 0.14461f, -0.14461f, 0.0f, 0.85924f, 0.14076f, 0.0f, 0.85924f, 0.14076f},
    };
    const float* m = M[int(v)];
    float r = Channel(c.r), g = Channel(c.g), b = Channel(c.b);
    auto back = [](float x) {
        x = std::clamp(x, 0.f, 1.f);
        return 255 * (x <= 0.0030402f ? 12.92f * x : 1.055f * std::pow(x, 1 / 2.4f) - 0.055f);
    };
    return {back(m[0] * r + m[1] * g + m[2] * b), back(m[3] * r + m[4] * g + m[5] * b),
            back(m[6] * r + m[7] * g + m[8] * b)};
}

/// The per-channel median of a set of colours.
Rgb Median(std::vector<Rgb> px) {
    if (px.empty()) return {};
    auto mid = [&](float Rgb::*ch) {
        std::vector<float> v;
        v.reserve(px.size());
        for (const Rgb& p : px) v.push_back(p.*ch);
        std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {mid(&Rgb::r), mid(&Rgb::g), mid(&Rgb::b)};
}

/// The median colour of a small disc of the shot around a pixel.
Rgb Patch(const PngShot& shot, Vec2 at, float radius) {
    std::vector<Rgb> px;
    int r = std::max(1, int(radius));
    for (int y = int(at.y) - r; y <= int(at.y) + r; ++y)
        for (int x = int(at.x) - r; x <= int(at.x) + r; ++x)
            if (x >= 0 && y >= 0 && x < shot.width() && y < shot.height() &&
                (x - at.x) * (x - at.x) + (y - at.y) * (y - at.y) <= float(r * r))
                px.push_back(Of(shot.At(x, y)));
    return Median(px);
}

struct TextReading {
    std::string where;  ///< shot, object name and text
    float contrast = 0;
};

/// Every text drawn on screen, read from the shot: the pixels of its box that show the text's
/// own colour are the text, those far from it the background (their median). A text drawn
/// before a veil over the whole screen (a pop-up's) is covered and not read, nor one of which
/// hardly a pixel shows its colour.
std::vector<TextReading> ReadTexts(const PngShot& shot, const std::string& name) {
    std::vector<TextReading> out;
    std::vector<Canvas*> canvases;
    Canvas::ActiveCanvases(canvases);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    size_t covered = 0;  // texts read before the last veil drawn so far
    const float screen = float(shot.width()) * float(shot.height());
    for (Canvas* cv : canvases) {
        if (cv->renderMode != Canvas::RenderMode::ScreenSpace) continue;
        ui_internal::Walk(*cv, [&](const ui_internal::Node& n) {
            if (const Image* veil = n.go->GetComponent<Image>(); veil && veil->enabled() && n.go->name == "Veil") {
                Quad q = ui_internal::NodeQuad(n);
                float area = std::abs((q.p[2].x - q.p[0].x) * (q.p[2].y - q.p[0].y));
                if (area >= 0.9f * screen && n.alpha * veil->color.a > 0.3f) covered = out.size();
            }
            const Text* t = n.go->GetComponent<Text>();
            if (!t || !t->enabled() || t->text.empty() || n.alpha * t->color.a < 0.99f) return true;
            Quad q = ui_internal::NodeQuad(n);
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (Vec2 p : q.p) {
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
            int ix0 = std::max(0, int(x0)), iy0 = std::max(0, int(y0));
            int ix1 = std::min(shot.width(), int(x1)), iy1 = std::min(shot.height(), int(y1));
            Rgb ink = Of(t->color);
            std::vector<Rgb> all;
            int inked = 0;
            float farthest = 0;
            for (int y = iy0; y < iy1; ++y)
                for (int x = ix0; x < ix1; ++x) {
                    Rgb p = Of(shot.At(x, y));
                    float d = Distance(p, ink);
                    if (d <= 30) ++inked;
                    farthest = std::max(farthest, d);
                    all.push_back(p);
                }
            if (inked < 12) return true;
            std::vector<Rgb> ground;
            for (const Rgb& p : all)
                if (Distance(p, ink) >= std::max(0.6f * farthest, 20.f)) ground.push_back(p);
            out.push_back({name + " " + n.go->name + " \"" + t->text + "\"", Contrast(ink, Median(ground))});
            return true;
        });
    }
    out.erase(out.begin(), out.begin() + long(covered));
    return out;
}

struct IndicatorReading {
    bool found = false, jump = false, waiting = false;
    Rgb symbol, disc, ring, track, waitingDisc;
};

/// The lit indicator (the first of the queue) and the waiting one after it, sampled at points
/// of their pictures: the symbol's stroke, the disc below the symbol, the ring, and the track
/// just past the ring along the move's heading.
IndicatorReading ReadIndicators(const PngShot& shot) {
    IndicatorReading r;
    auto* queue = Engine::FindObjectOfType<ActionsController>();
    Camera* cam = Camera::main();
    GameObject* group = queue ? queue->actionGroup.Get() : nullptr;
    if (!cam || !group || group->childCount() < 2) return r;
    float ppu = float(shot.height()) / (2 * cam->orthographicSize);
    auto sample = [&](GameObject* indicator, Vec2 local, float radius) {
        const Actions* a = indicator->GetComponent<Actions>();
        GameObject* holder = indicator->Find("ActionSprite");
        float k = indicator->localScale.x * (holder ? holder->localScale.x : 1);
        float rad = float(a->angle) * 0.017453292f;
        Vec2 d{(local.x * std::cos(rad) - local.y * std::sin(rad)) * k,
               (local.x * std::sin(rad) + local.y * std::cos(rad)) * k};
        Vec3 c = indicator->Position();
        return Patch(shot, cam->WorldToScreenPoint(Vec3(c.x + d.x, c.y + d.y, 0)), radius * k * ppu);
    };
    // On screen, below the HUD and clear of the edges, by the indicator's own size.
    auto onScreen = [&](GameObject* indicator) {
        Vec2 at = cam->WorldToScreenPoint(indicator->Position());
        float margin = 0.6f * indicator->localScale.x * ppu;
        return at.x >= margin && at.x < float(shot.width()) - margin && at.y >= 0.12f * float(shot.height()) &&
            at.y < float(shot.height()) - margin;
    };
    GameObject* lit = group->GetChild(0);
    const Actions* move = lit->GetComponent<Actions>();
    if (!move || !move->Lit() || !onScreen(lit)) return r;
    r.found = true;
    r.jump = move->jump;
    // Picture units (1 = the 100-pixel picture), y up: the turn arrow's shaft, the jump's landing
    // dot; the disc below the symbol; the ring; the track beyond the ring.
    r.symbol = sample(lit, r.jump ? Vec2{0.24f, -0.06f} : Vec2{-0.12f, 0}, 0.03f);
    r.disc = sample(lit, {0, -0.27f}, 0.03f);
    r.ring = sample(lit, {0, 0.41f}, 0.015f);
    r.track = sample(lit, {0.6f, 0}, 0.03f);
    // The nearest waiting indicator that is on screen.
    for (size_t i = 1; i < group->childCount(); ++i) {
        if (!onScreen(group->GetChild(i))) continue;
        r.waitingDisc = sample(group->GetChild(i), {0, -0.27f}, 0.03f);
        r.waiting = true;
        break;
    }
    return r;
}

/// The track against the world round it: of the pixels below the HUD that are neither track nor
/// near it in colour, the median and the lightest tenth.
struct TrackReading {
    float median = 0, lightTenth = 0;
    int trackPixels = 0;
};
TrackReading ReadTrack(const PngShot& shot) {
    const Rgb track{0xF4, 0xEC, 0xE1};
    std::vector<float> lum;
    std::vector<Rgb> ground;
    TrackReading r;
    for (int y = shot.height() / 8; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) {
            Rgb p = Of(shot.At(x, y));
            float d = Distance(p, track);
            if (d < 30) ++r.trackPixels;
            if (d < 90) continue;
            ground.push_back(p);
            lum.push_back(Luminance(p));
        }
    if (ground.empty()) return r;
    r.median = Contrast(track, Median(ground));
    std::sort(lum.begin(), lum.end());
    float light = lum[size_t(float(lum.size() - 1) * 0.9f)];
    r.lightTenth = (Luminance(track) + 0.05f) / (light + 0.05f);
    return r;
}

std::string ShotDir() {
    fs::path dir = fs::path(SWITCHBACK_BINARY_DIR) / "screenshots";
    fs::create_directories(dir);
    return dir.string();
}

class ContrastTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        data = MakeTempDir("contrast");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(data, ec);
        EngineTest::TearDown();
    }
    /// A player record whose tutorial is done, with `character` chosen and coins to show.
    void SeedRecord(int character, const std::string& colour) {
        static const char* names[] = {"Pip", "Mossy", "Ember", "Violet", "Sunny", "Frost"};
        std::ifstream in(fs::path(SWITCHBACK_RESOURCES_DIR) / "Characters.json");
        std::string list((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ifstream win(fs::path(SWITCHBACK_RESOURCES_DIR) / "DefaultData.json");
        std::string worlds((std::istreambuf_iterator<char>(win)), std::istreambuf_iterator<char>());
        std::ofstream(fs::path(data) / "user.json")
            << "{\"worldData\":" << worlds << ",\"coins\":129,\"listChars\":" << list
            << ",\"choosenChar\":{\"id\":" << character << ",\"charName\":\"" << names[character]
            << "\",\"unlockedStatus\":true,\"price\":0,\"color\":\"" << colour
            << "\"},\"minLevel\":10,\"completeTutor\":true,\"soundActive\":true,\"musicActive\":true}";
    }
    /// Runs the game offscreen at w x h with `args` set on the options and `script`; `inspect`
    /// sees each screenshot the script takes while the scene it shows is still there.
    void Run(int w, int h, const std::function<void(Options&)>& args, const std::string& script,
             const std::function<void(const std::string& file)>& inspect) {
        Options o;
        o.offscreen = true;
        o.windowWidth = w;
        o.windowHeight = h;
        o.resources = SWITCHBACK_RESOURCES_DIR;
        o.dataDir = data;
        o.seed = 7;
        o.fps = 30;  // half the frames to draw: every fade and move still ends where it would
        o.frames = 30 * 90;
        args(o);
        // Screenshots go to the build folder under their script names, prefixed with the size.
        std::vector<std::string> files;
        std::ostringstream src;
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("screenshot ", 0) == 0) {
                std::string file =
                    ShotDir() + "/contrast_" + std::to_string(w) + "x" + std::to_string(h) + "_" + line.substr(11);
                fs::remove(file);
                files.push_back(file);
                line = "screenshot " + file;
            }
            src << line << "\n";
        }
        o.script = data + "/run.script";
        std::ofstream(o.script) << src.str();
        ASSERT_EQ(StartGame(o, "switchback"), -1);
        RunConfig cfg = GameRunConfig();
        size_t next = 0;
        auto before = cfg.beforeFrame;
        cfg.beforeFrame = [&] {
            if (before) before();
            if (next < files.size() && fs::exists(files[next])) inspect(files[next++]);
        };
        GameBackend().Run(cfg);
        EXPECT_EQ(FinishGame(), 0);
        EXPECT_EQ(next, files.size()) << "screenshots taken";
    }
    /// Checks every text of the shot.
    void CheckTexts(const std::string& file, int* read = nullptr) {
        PngShot shot(file);
        ASSERT_TRUE(shot.ok()) << file;
        std::vector<TextReading> texts = ReadTexts(shot, fs::path(file).filename().string());
        for (const TextReading& t : texts) {
            EXPECT_GE(t.contrast, 4.5f) << t.where;
            if (std::getenv("CONTRAST_VERBOSE")) std::printf("%5.2f  %s\n", t.contrast, t.where.c_str());
        }
        if (read) *read += int(texts.size());
        lowest = std::min(lowest,
                          texts.empty() ? lowest : std::min_element(texts.begin(), texts.end(), [](auto& a, auto& b) {
                                                       return a.contrast < b.contrast;
                                                   })->contrast);
    }
    std::string data;
    float lowest = 1e9f;
};

struct Size {
    int w, h;
};
const Size SIZES[] = {{540, 960}, {1080, 2400}};

TEST_F(ContrastTest, EveryTextOfTheMenusReadsAtFourAndAHalfToOne) {
    for (Size s : SIZES) {
        int read = 0;
        Run(
            s.w, s.h, [](Options&) {},
            // A tap ends the splash.
            "frames 5\ntap 540 960\nwait 1.2\nscreenshot title.png\ntap Panel_MainTitle/ButtonPlay\nwait 1\n"
            "screenshot worlds.png\ntap settingBtn\nwait 1\nscreenshot settings.png\ntap closeBtn\nwait 1\n"
            "tap Panel_SelectWorld/WorldCell_1\nwait 1\nscreenshot map.png\ntap buttonSelectCharacter\nwait 1.5\n"
            "screenshot chars.png\ntap CharacterCell_1\nwait 1\nscreenshot buy.png\nquit\n",
            [&](const std::string& file) { CheckTexts(file, &read); });
        // The title's tagline, the buttons, the ribbons, the world cells, the character names...
        EXPECT_GE(read, 40) << s.w << "x" << s.h;
        fs::remove_all(data);
        fs::create_directories(data);
    }
    std::printf("menus: the lowest text contrast is %.2f:1\n", lowest);
}

TEST_F(ContrastTest, EveryTextOfTheTutorialTheEndPanelAndThePauseReadsAtFourAndAHalfToOne) {
    for (Size s : SIZES) {
        int read = 0;
        // A new player: the tutorial's first message and its OK.
        Run(
            s.w, s.h, [](Options& o) { o.playWorld = 1, o.playLevel = 1; }, "wait 1.5\nscreenshot tutorial.png\nquit\n",
            [&](const std::string& file) { CheckTexts(file, &read); });
        // A run lost on its first move: the end panel with its figures and buttons.
        SeedRecord(0, "#2E86AB");
        Run(
            s.w, s.h,
            [](Options& o) {
                o.playWorld = 1, o.playLevel = 1;
                o.autoplay = true, o.autoplayMiss = 1;
            },
            "wait-log gameover 60\nwait 2.5\nscreenshot end.png\nquit\n",
            [&](const std::string& file) { CheckTexts(file, &read); });
        // A run paused with the back key.
        SeedRecord(0, "#2E86AB");
        Run(
            s.w, s.h,
            [](Options& o) {
                o.playWorld = 1, o.playLevel = 1;
                o.autoplay = true;
            },
            "wait 1.5\nback\nwait 1\nscreenshot pause.png\nquit\n",
            [&](const std::string& file) { CheckTexts(file, &read); });
        EXPECT_GE(read, 11) << s.w << "x" << s.h;
        fs::remove_all(data);
        fs::create_directories(data);
    }
    std::printf("tutorial, end panel and pause: the lowest text contrast is %.2f:1\n", lowest);
}

TEST_F(ContrastTest, TheLitIndicatorStandsOutFromTheTrackAndItsSymbolFromItsDisc) {
    for (Size s : SIZES) {
        bool comparedAny = false;
        for (int level : {1, 100}) {
            SeedRecord(0, "#2E86AB");
            std::vector<IndicatorReading> shots;
            Run(
                s.w, s.h,
                [&](Options& o) {
                    o.playWorld = 4, o.playLevel = level;
                    o.autoplay = true;
                },
                "wait 1.5\nscreenshot indicator_l" + std::to_string(level) + "_a.png\nwait 1\nscreenshot indicator_l" +
                    std::to_string(level) + "_b.png\nwait 1\nscreenshot indicator_l" + std::to_string(level) +
                    "_c.png\nwait 1\nscreenshot indicator_l" + std::to_string(level) + "_d.png\nquit\n",
                [&](const std::string& file) { shots.push_back(ReadIndicators(PngShot(file))); });
            bool compared = false;
            int lit = 0;
            for (const IndicatorReading& r : shots) {
                std::ostringstream at;
                at << s.w << "x" << s.h << " level " << level << (r.jump ? " (jump)" : " (turn)");
                if (!r.found) continue;  // the next move is out of view in this shot
                ++lit;
                float symbol = Contrast(r.symbol, r.disc), disc = Contrast(r.disc, r.track),
                      ring = Contrast(r.ring, r.track);
                EXPECT_GE(symbol, 4.5f) << at.str();
                EXPECT_GE(disc, 3.f) << at.str();
                EXPECT_GE(ring, 3.f) << at.str();
                for (Vision v : {Vision::Protan, Vision::Deutan, Vision::Tritan}) {
                    EXPECT_GE(Contrast(Simulate(r.disc, v), Simulate(r.track, v)), 3.f) << at.str() << int(v);
                    EXPECT_GE(Contrast(Simulate(r.symbol, v), Simulate(r.disc, v)), 4.5f) << at.str() << int(v);
                }
                std::printf("%s: symbol on disc %.2f:1, disc on track %.2f:1, ring on track %.2f:1", at.str().c_str(),
                            symbol, disc, ring);
                if (r.waiting) {
                    // Lit and waiting differ in lightness, not in hue alone: for every kind of
                    // colour blindness the lit disc stays well apart from a waiting one.
                    compared = true;
                    float apart = Contrast(r.disc, r.waitingDisc);
                    EXPECT_GE(apart, 2.f) << at.str();
                    for (Vision v : {Vision::Protan, Vision::Deutan, Vision::Tritan})
                        EXPECT_GE(Contrast(Simulate(r.disc, v), Simulate(r.waitingDisc, v)), 2.f) << at.str() << int(v);
                    std::printf(", lit disc on a waiting disc %.2f:1 (%.0f %.0f %.0f on %.0f %.0f %.0f)", apart,
                                r.disc.r, r.disc.g, r.disc.b, r.waitingDisc.r, r.waitingDisc.g, r.waitingDisc.b);
                }
                std::printf("\n");
            }
            EXPECT_EQ(shots.size(), 4u);
            EXPECT_GE(lit, 2) << s.w << "x" << s.h << " level " << level << ": the lit indicator in view";
            comparedAny = comparedAny || compared;
            fs::remove_all(data);
            fs::create_directories(data);
        }
        EXPECT_TRUE(comparedAny) << s.w << "x" << s.h << ": no waiting indicator in view beside the lit one";
    }
}

TEST_F(ContrastTest, TheTrackStandsOutFromTheWorldOfEveryCharacter) {
    std::ifstream in(fs::path(SWITCHBACK_RESOURCES_DIR) / "Characters.json");
    std::string list((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int id = 0; id < 6; ++id) {
        // The character's colour as the shipped list gives it.
        size_t at = list.find("\"id\":" + std::to_string(id) + ",");
        ASSERT_NE(at, std::string::npos);
        size_t c = list.find("\"color\":\"", at);
        std::string colour = list.substr(c + 9, 7);
        SeedRecord(id, colour);
        TrackReading r;
        Run(
            360, 640,
            [](Options& o) {
                o.playWorld = 1, o.playLevel = 1;
                o.autoplay = true;
            },
            "wait 2\nscreenshot track_" + std::to_string(id) + ".png\nquit\n",
            [&](const std::string& file) { r = ReadTrack(PngShot(file)); });
        EXPECT_GT(r.trackPixels, 2000) << id;
        EXPECT_GE(r.median, 3.f) << "character " << id << " " << colour;
        EXPECT_GE(r.lightTenth, 3.f) << "character " << id << " " << colour;
        std::printf("character %d %s: track on the world %.2f:1 (its lightest tenth %.2f:1)\n", id, colour.c_str(),
                    r.median, r.lightTenth);
        fs::remove_all(data);
        fs::create_directories(data);
    }
}
}  // namespace
