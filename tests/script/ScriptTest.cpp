// Scripted input: the parser's table of good and bad lines, and the runner driving frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/script/Script.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/EngineTest.h"

namespace {
using K = ScriptCommand::Kind;

TEST(ScriptParser, GoodLines) {
    struct Case {
        const char* line;
        K kind;
        double seconds;
        int64_t frames;
        Vec2 point;
        const char* text;
    };
    // Each row gives all the fields of a command, so a value that strays into a field its kind
    // doesn't use fails as well. For wait-log the last word is the time and the rest is the text:
    // "min level: 3   2.5" gives 2.5 s and "min level: 3". A # after a space starts a comment, as
    // in the wait row, but inside a word it stays, as in level#2.
    const Case cases[] = {
        {"wait 1.5", K::Wait, 1.5, 0, {}, ""},
        {"  wait 0   # settle", K::Wait, 0, 0, {}, ""},
        {"frames 30", K::Frames, 0, 30, {}, ""},
        {"tap 540 960", K::TapPoint, 0, 0, {540, 960}, ""},
        {"tap -10 2000.5", K::TapPoint, 0, 0, {-10, 2000.5f}, ""},
        {"tap Panel_MainTitle/ButtonPlay", K::TapName, 0, 0, {}, "Panel_MainTitle/ButtonPlay"},
        {"tap AdClose", K::TapName, 0, 0, {}, "AdClose"},
        {"back", K::Back, 0, 0, {}, ""},
        {"wait-log loaded level 5", K::WaitLog, 5, 0, {}, "loaded level"},
        {"wait-log min level: 3   2.5", K::WaitLog, 2.5, 0, {}, "min level: 3"},
        {"wait-log level#2 1", K::WaitLog, 1, 0, {}, "level#2"},
        {"screenshot out/shot one.png", K::Screenshot, 0, 0, {}, "out/shot one.png"},
        {"quit", K::Quit, 0, 0, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptParse p = ParseScript(c.line);
        ASSERT_EQ(p.error, "");
        // Must stop the test on a wrong count, since commands[0] is read next.
        ASSERT_EQ(p.commands.size(), 1u);
        const ScriptCommand& cmd = p.commands[0];
        EXPECT_EQ(cmd.kind, c.kind);
        EXPECT_DOUBLE_EQ(cmd.seconds, c.seconds);
        EXPECT_EQ(cmd.frames, c.frames);
        EXPECT_EQ(cmd.point, c.point);
        EXPECT_EQ(cmd.text, c.text);
    }
}

TEST(ScriptParser, BadLinesNameTheirLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"jump", "script: line 1: unknown command 'jump'"},
        {"wait 1\n\n# fine\nclick 3 4", "script: line 4: unknown command 'click'"},
        {"wait", "script: line 1: wait needs a number of seconds"},
        {"wait -1", "script: line 1: wait needs a number of seconds"},
        {"wait soon", "script: line 1: wait needs a number of seconds"},
        {"frames 2.5", "script: line 1: frames needs a whole number of frames"},
        {"frames -3", "script: line 1: frames needs a whole number of frames"},
        {"tap", "script: line 1: tap needs X Y or an element name"},
        {"tap 1 2 3", "script: line 1: tap needs X Y or an element name"},
        {"back now", "script: line 1: back takes no arguments"},
        {"quit 0", "script: line 1: quit takes no arguments"},
        {"wait-log 5", "script: line 1: wait-log needs TEXT and a number of seconds"},
        {"wait-log gameover soon", "script: line 1: wait-log needs TEXT and a number of seconds"},
        {"screenshot", "script: line 1: screenshot needs a file name"},
        {"Wait 1", "script: line 1: unknown command 'Wait'"},
    };
    for (const Case& c : cases) {
        ScriptParse p = ParseScript(c.script);
        EXPECT_EQ(p.error, c.error) << c.script;
        // One bad line discards the whole script: the valid "wait 1" ahead of click is not
        // returned either.
        EXPECT_TRUE(p.commands.empty());
    }
}

struct Clicks : Cloneable<Clicks> {
    int n = 0;
    void Hit() { ++n; }
};

// Adds at most one per frame, so two presses landing in the same frame would show up as a count of
// 1.
struct BackCounter : Cloneable<BackCounter> {
    int n = 0;
    void Update() override {
        if (Input::GetBackDown()) ++n;
    }
};

// Puts one button on a canvas and plays scripts against it. Run leaves the number of frames
// stepped and the runner's error in members, so a test can check them after the exit code.
class ScriptRun : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::SetScreenSize(540, 960);
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* panel = GameObject::Create("Panel_Main", canvas);
        panel->AddComponent<RectTransform>()->Stretch();
        GameObject* b = GameObject::Create("ButtonPlay", panel);
        // Anchored at the panel's centre and raised by 300. On the 1080 by 1920 reference the
        // centre lands on (540, 960 + 300), and the button covers y from 1180 to 1340.
        b->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 300}, {400, 160});
        b->AddComponent<Image>();
        button = b->AddComponent<Button>();
        clicks = b->AddComponent<Clicks>();
        button->onClick.AddListener(clicks, &Clicks::Hit);
    }
    // Runs the script like a backend: beforeFrame, then the frame, until quit or `maxFrames`.
    int Run(const std::string& src, int maxFrames = 600) {
        // Several tests call Run more than once. A quit left over from the previous run would end
        // the loop at frame 0.
        Application::ResetQuit();
        ScriptParse p = ParseScript(src);
        EXPECT_EQ(p.error, "");
        ScriptRunner runner(p.commands);
        runner.SetScreenshotHandler(screenshot);
        // The quit check sits between BeforeFrame and Step, so the pass that quits is not counted
        // in frames: "frames 10" followed by quit gives exactly 10.
        for (frames = 0; frames < maxFrames; ++frames) {
            runner.BeforeFrame();
            if (Application::QuitRequested()) break;
            Step();
        }
        error = runner.error();
        // -1 means that the script never quit within maxFrames, which keeps a stuck script apart
        // from the codes 0 and 3 that the tests expect.
        return Application::QuitRequested() ? Application::ExitCode() : -1;
    }
    Button* button = nullptr;
    Clicks* clicks = nullptr;
    int frames = 0;
    std::string error;
    ScriptRunner::ScreenshotHandler screenshot;
};

TEST_F(ScriptRun, TapByNameClicksThroughInput) {
    // The three taps name the same button by its own name, by its parent and by a more distant
    // ancestor, so a path may skip levels such as Panel_Main.
    EXPECT_EQ(Run("tap ButtonPlay\ntap Panel_Main/ButtonPlay\ntap Canvas/ButtonPlay\nquit"), 0);
    EXPECT_EQ(clicks->n, 3);
    EXPECT_EQ(frames, 6);  // down, up, down, up, down, up
}

TEST_F(ScriptRun, TapAtAReferencePointIsScaledToTheOutput) {
    // the button's centre on the reference is (540, 1260); the output is half size
    EXPECT_EQ(Run("tap 540 1260\nquit"), 0);
    EXPECT_EQ(clicks->n, 1);
    // The y of 100 is far below the button's lower edge at 1180, so this tap misses and the count
    // stays at 1.
    EXPECT_EQ(Run("tap 540 100\nquit"), 0);
    EXPECT_EQ(clicks->n, 1);
}

TEST_F(ScriptRun, NamesMatchWholePathComponents) {
    // Play is only the end of the name ButtonPlay, and a partial name must not match.
    EXPECT_EQ(Run("tap Play\nquit"), ScriptRunner::EXIT_SCRIPT_FAILURE);
    EXPECT_EQ(error, "script: line 1: no active UI element named Play");
    EXPECT_TRUE(Logged("script: line 1: no active UI element named Play"));
    EXPECT_EQ(Run("tap Panel_Main/Canvas/ButtonPlay\nquit"), 3);  // ancestors in order only
    EXPECT_EQ(Run("tap Other/ButtonPlay\nquit"), 3);
}

TEST_F(ScriptRun, InactiveElementFailsWithItsLine) {
    // Switches off the panel and not the button, so the lookup has to take inactive ancestors into
    // account.
    button->gameObject()->parent()->SetActive(false);
    EXPECT_EQ(Run("wait 0.1\ntap ButtonPlay\nquit"), 3);
    EXPECT_EQ(error, "script: line 2: no active UI element named ButtonPlay");
    EXPECT_EQ(clicks->n, 0);
}

TEST_F(ScriptRun, WaitAndFramesLetTimePass) {
    EXPECT_EQ(Run("frames 10\nquit"), 0);
    EXPECT_EQ(frames, 10);
    double t0 = Time::unscaledTime();
    Time::SetTimeScale(0);  // unscaled time: a frozen game does not stop a wait
    EXPECT_EQ(Run("wait 0.5\nquit"), 0);
    // A wait can only end on a frame boundary, so it may overshoot by up to one frame of 1/60 s.
    // The extra 1e-6 absorbs rounding.
    EXPECT_NEAR(Time::unscaledTime() - t0, 0.5, 1.0 / 60 + 1e-6);
}

TEST_F(ScriptRun, WaitLogLooksAfterThePreviousMatch) {
    GameObject* g = GameObject::Create("Logger");
    struct Logger : Cloneable<Logger> {
        int frame = 0;
        void Update() override {
            ++frame;
            // The lines come 35 frames apart, about 0.58 s at 60 frames a second, which is well
            // within the 2 s limit of the second wait.
            if (frame == 5 || frame == 40) Log::Info("loaded level 1");
        }
    };
    g->AddComponent<Logger>();
    EXPECT_EQ(Run("wait-log loaded level 2\nwait-log loaded level 2\nquit"), 0);
    // If the second wait accepted the line from frame 5 again, the run would end long before frame
    // 40.
    EXPECT_GE(frames, 40);
    EXPECT_EQ(Run("wait-log loaded level 0.2\nquit"), 3);  // the two lines were used up
    EXPECT_EQ(error, "script: line 1: no log line containing \"loaded level\" within 0.2 s");
}

TEST_F(ScriptRun, BackPressesOnePerFrame) {
    GameObject* g = GameObject::Create("Back");
    auto* counter = g->AddComponent<BackCounter>();
    // Each press needs a frame of its own for the counter to reach 2.
    EXPECT_EQ(Run("back\nback\nquit"), 0);
    EXPECT_EQ(counter->n, 2);
}

TEST_F(ScriptRun, ScreenshotUsesTheHandlerOrFails) {
    EXPECT_EQ(Run("screenshot a.png\nquit"), 3);
    EXPECT_EQ(error, "script: line 1: screenshot a.png: screenshots need --offscreen");
    std::vector<std::string> taken;
    screenshot = [&](const std::string& f) {
        taken.push_back(f);
        // An empty result from the handler counts as success, so the script goes on to quit with
        // 0.
        return std::string();
    };
    EXPECT_EQ(Run("tap ButtonPlay\nscreenshot b.png\nquit"), 0);
    EXPECT_EQ(taken, std::vector<std::string>{"b.png"});
}

}  // namespace

namespace {
TEST(ScriptLoad, AFolderOrAMissingFileIsAnErrorNotAnEmptyScript) {
    const std::string dir = MakeTempDir("script");
    std::string error;
    // Both failures return null, so the error text is what tells a folder from a missing file.
    EXPECT_EQ(ScriptRunner::Load(dir, error), nullptr);
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
    error.clear();
    EXPECT_EQ(ScriptRunner::Load(dir + "/none.txt", error), nullptr);
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
    // A real empty file is a script with nothing to do.
    { std::ofstream(dir + "/empty.txt"); }
    // The stream above is a temporary, so the file is already created and closed when Load opens
    // it.
    error.clear();
    EXPECT_NE(ScriptRunner::Load(dir + "/empty.txt", error), nullptr) << error;
    // The EXPECT checks above don't abort the test, so the folder is removed even when one of them
    // fails.
    std::filesystem::remove_all(dir);
}
}  // namespace
