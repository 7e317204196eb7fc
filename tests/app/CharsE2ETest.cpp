// Runs the switchback program through the character and settings pop-ups and checks its exit
// code, log, saved record and screenshots.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/UserData.h"
#include "platform/core/Json.h"
#include "tests/support/EngineTest.h"
#include "tests/support/PngShot.h"
#include "tests/support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {
std::string ReadAll(const fs::path& p) { return ReadFileText(p); }

struct Rgb {
    int r = 0, g = 0, b = 0;
};

/// A screenshot, read back for pixel checks at points of the 1080x1920 reference.
class Shot {
public:
    explicit Shot(const std::string& file) : png_(file) {}
    bool ok() const { return png_.ok(); }
    Rgb At(float refX, float refY) const {
        SDL_Color c = png_.At(int(refX / 1080.f * float(png_.width())), int(refY / 1920.f * float(png_.height())));
        return {c.r, c.g, c.b};
    }
    /// The mean colour of a reference-canvas rectangle.
    Rgb Mean(float x0, float y0, float x1, float y1) const {
        long r = 0, g = 0, b = 0, n = 0;
        for (float y = y0; y < y1; y += 8)
            for (float x = x0; x < x1; x += 8) {
                Rgb c = At(x, y);
                r += c.r;
                g += c.g;
                b += c.b;
                ++n;
            }
        return n ? Rgb{int(r / n), int(g / n), int(b / n)} : Rgb{};
    }
    /// The median of each channel over a reference-canvas rectangle: the colour most of it shows,
    /// untouched by the few light shapes of the background pattern drawn over it.
    Rgb Median(float x0, float y0, float x1, float y1) const {
        std::vector<int> r, g, b;
        for (float y = y0; y < y1; y += 4)
            for (float x = x0; x < x1; x += 4) {
                Rgb c = At(x, y);
                r.push_back(c.r);
                g.push_back(c.g);
                b.push_back(c.b);
            }
        if (r.empty()) return {};
        auto mid = [](std::vector<int>& v) {
            std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
            return v[v.size() / 2];
        };
        return {mid(r), mid(g), mid(b)};
    }

private:
    PngShot png_;
};

std::ostream& operator<<(std::ostream& o, const Rgb& c) { return o << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

// The characters' colours, the camera's clear colour of the play scene for each (in id order).
const Rgb CHARACTER_COLOURS[] = {{0x2E, 0x86, 0xAB}, {0x3B, 0x8B, 0x5A}, {0xC8, 0x55, 0x3D},
                                 {0x6C, 0x4B, 0xA6}, {0xA6, 0x6A, 0x0C}, {0x1F, 0x82, 0x76}};

int Distance(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

/// The character whose colour is nearest to `c`.
int NearestCharacter(Rgb c) {
    int best = 0;
    for (int i = 1; i < 6; ++i)
        if (Distance(c, CHARACTER_COLOURS[i]) < Distance(c, CHARACTER_COLOURS[best])) best = i;
    return best;
}

// The settings card's switch tracks: the card is centred, rows 150 and 330 units below its top,
// the switch's right end 40 units in from the row's right end, drawn at 1.2.
constexpr float SOUND_ROW_Y = 960 - 410 + 150 + 75;
constexpr float MUSIC_ROW_Y = 960 - 410 + 330 + 75;
constexpr float TRACK_RIGHT_X = 840;  // uncovered by the knob when the switch is off

bool IsMint(Rgb c) { return c.g > 160 && c.r < 120 && c.g - c.r > 70; }
bool IsSlate(Rgb c) { return c.r > 100 && c.r < 175 && c.b > c.r && c.b - c.r < 40 && c.g - c.r < 30; }

class CharsE2E : public ProgramTest {
protected:
    CharsE2E() : ProgramTest("e2e-chars") {}
    UserData Saved() const { return UserDataFromJson(ParseJson(ReadAll(fs::path(data) / "user.json"), "user.json")); }
};

// After the splash, the main screen's navigator presents the title ("direct: 0 0").
const char* TO_WORLDS =
    "wait-log direct: 10\n"
    "wait 1\n"
    "tap Panel_MainTitle/ButtonPlay\n"
    "wait 1\n";

TEST_F(CharsE2E, CoinsFromTheTitleCounterBuyACharacterWhoseLookAndColourThePlaySceneShows) {
    std::string s = dir + "/";
    std::string script = Script(
        std::string(TO_WORLDS) +
            "tap Panel_SelectWorld/WorldCell_1\n"
            "wait 1\n"
            "tap buttonSelectCharacter\n"
            "wait 1\n"
            "screenshot " +
            s +
            "characters.png\n"
            "tap PanelCharacterSelect/titleBtn\ntap PanelCharacterSelect/titleBtn\ntap PanelCharacterSelect/titleBtn\n"
            "tap PanelCharacterSelect/titleBtn\ntap PanelCharacterSelect/titleBtn\ntap PanelCharacterSelect/titleBtn\n"
            "tap PanelCharacterSelect/CharacterCell_3\n"
            "wait 1\n"
            "screenshot " +
            s +
            "purchase.png\n"
            "tap PanelBuyChar/btnConfirm\n"
            "wait 1\n"
            "screenshot " +
            s +
            "message.png\n"
            "tap PanelInfo/btnAccept\n"
            "wait 1\n"
            "tap PanelCharacterSelect/CharacterCell_3\n"
            "wait 1\n"
            "screenshot " +
            s +
            "chosen.png\n"
            "tap PanelCharacterSelect/backBtn\n"
            "wait 1\n"
            "tap Panel_SelectMap/ButtonPlay\n"
            "wait-log loaded level 20\n"
            "wait 2\n"
            "screenshot " +
            s +
            "play.png\n"
            "quit\n",
        "buy.script");
    ProgramRun r = Switchback("--offscreen --window 540x960 --script " + script);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(Find(r, "exception"), -1) << r.log[size_t(std::max(0L, Find(r, "exception")))];
    EXPECT_GE(Find(r, "bought character Violet for 600 coins"), 0);

    UserData saved = Saved();
    ASSERT_EQ(saved.listChars.size(), 6u);
    EXPECT_TRUE(saved.listChars[3]->unlockedStatus);
    ASSERT_TRUE(saved.choosenChar);
    EXPECT_EQ(saved.choosenChar->id, 3);
    EXPECT_EQ(saved.coins, 20000 - 600) << "the sixth title tap paid, then the purchase";

    // The play scene is Violet's: her colour (#6C4BA6) is the background. It is read where
    // only the background is drawn: the band between the counters and the start disc, and the
    // bottom of the view under the tooltip's button. Only the pattern's faint light shapes and
    // the backdrop's glow lie over it, so the colour may be a little lighter, never another
    // character's.
    Shot play(s + "play.png");
    ASSERT_TRUE(play.ok()) << IMG_GetError();
    for (Rgb background : {play.Median(0, 200, 1080, 300), play.Median(0, 1720, 1080, 1900)}) {
        EXPECT_EQ(NearestCharacter(background), 3) << background;
        EXPECT_LE(Distance(background, CHARACTER_COLOURS[3]), 30) << background;
    }

    // The purchase pop-up is up over the character panel: its card's coral header.
    Shot purchase(s + "purchase.png");
    ASSERT_TRUE(purchase.ok());
    Rgb header = purchase.At(540, 960 - 440 + 40);
    EXPECT_GT(header.r, 170) << header;
    EXPECT_LT(header.g, 140) << header;
}

TEST_F(CharsE2E, TheSwitchesHoldAcrossARestart) {
    std::string s = dir + "/";
    std::string off = Script(std::string(TO_WORLDS) +
                                 "tap settingBtn\n"
                                 "wait 1\n"
                                 "screenshot " +
                                 s +
                                 "settings_on.png\n"
                                 "tap PanelSettings/soundToggle\n"
                                 "tap PanelSettings/musicToggle\n"
                                 "wait 1\n"
                                 "screenshot " +
                                 s +
                                 "settings_off.png\n"
                                 "tap PanelSettings/closeBtn\n"
                                 "wait 1\n"
                                 "quit\n",
                             "off.script");
    ProgramRun first = Switchback("--offscreen --window 540x960 --script " + off);
    ASSERT_EQ(first.exitCode, 0) << first.out;
    EXPECT_GE(Find(first, "sound status False"), 0);
    UserData saved = Saved();
    EXPECT_FALSE(saved.soundActive);
    EXPECT_FALSE(saved.musicActive);

    std::string again = Script(std::string(TO_WORLDS) +
                                   "tap settingBtn\n"
                                   "wait 1\n"
                                   "screenshot " +
                                   s +
                                   "settings_restart.png\n"
                                   "quit\n",
                               "again.script");
    ProgramRun second = Switchback("--offscreen --window 540x960 --script " + again);
    ASSERT_EQ(second.exitCode, 0) << second.out;
    EXPECT_GE(Find(second, "load userdata from saved"), 0);
    EXPECT_EQ(Find(second, "sound status"), -1) << "no tap in the second run";
    saved = Saved();
    EXPECT_FALSE(saved.soundActive);
    EXPECT_FALSE(saved.musicActive);

    Shot on(s + "settings_on.png"), offShot(s + "settings_off.png"), restart(s + "settings_restart.png");
    ASSERT_TRUE(on.ok() && offShot.ok() && restart.ok());
    for (float y : {SOUND_ROW_Y, MUSIC_ROW_Y}) {
        EXPECT_TRUE(IsMint(on.At(TRACK_RIGHT_X - 140, y)))
            << "on at first, row " << y << " " << on.At(TRACK_RIGHT_X - 140, y);
        EXPECT_TRUE(IsSlate(offShot.At(TRACK_RIGHT_X, y)))
            << "switched off, row " << y << " " << offShot.At(TRACK_RIGHT_X, y);
        EXPECT_TRUE(IsSlate(restart.At(TRACK_RIGHT_X, y)))
            << "still off after the restart, row " << y << " " << restart.At(TRACK_RIGHT_X, y);
    }
}
}  // namespace
