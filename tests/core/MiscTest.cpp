/*
 * Small checks of core helpers that need little setup: text formatting, log levels, frame-time
 * clamping, random numbers, JSON, resource lookup, and the application's device id and pause
 * event. The first ones are plain tests working on static state, so they seed or switch what they
 * need themselves. The resource and application tests use the engine fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "tests/support/EngineTest.h"

namespace {
TEST(Format, PositionalArguments) {
    EXPECT_EQ(Format("min level: {0}", 5), "min level: 5");
    EXPECT_EQ(Format("{1}-{0}-{1}", "a", 2.5), "2.5-a-2.5");
    // Doubled braces come out as single ones and are not taken as a placeholder, and a bool is
    // written as True. With no arguments at all, as below, the text stays unchanged.
    EXPECT_EQ(Format("{{0}} {0}", true), "{0} True");
    EXPECT_EQ(Format("no args {0}"), "no args {0}");
}

TEST(LogLevels, DebugLinesOnlyWhenVerbose) {
    Log::SetStderr(false);
    Log::SetCapture(true);
    Log::ClearCapture();
    Log::SetVerbose(false);
    // Dropped when it is logged, not when the lines are read: turning verbose on afterwards does
    // not bring it back.
    Log::Debug("per tile");
    Log::Info("state line");
    Log::SetVerbose(true);
    Log::Debug("per tile again");
    Log::SetCapture(false);
    EXPECT_EQ(Log::Captured(), (std::vector<std::string>{"state line", "per tile again"}));
}

TEST(TimeClamp, FrameSpikes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Values above 0.1 are cut to 0.1 and negative ones become 0. NaN needs its own care, as every
    // ordered comparison with it is false, and it must also give 0.
    const std::pair<double, double> cases[] = {{0, 0}, {0.016, 0.016}, {0.25, 0.1}, {5, 0.1}, {-1, 0}, {nan, 0}};
    for (auto [raw, want] : cases) EXPECT_DOUBLE_EQ(Time::Clamp(raw), want) << raw;
}

TEST(RandomSource, SeededAndInRange) {
    Random::Seed(7);
    int a[20];
    for (int& v : a) v = Random::Range(0, 4);
    Random::Seed(7);
    for (int v : a) EXPECT_EQ(Random::Range(0, 4), v);
    for (int i = 0; i < 1000; ++i) {
        int r = Random::Range(-3, 3);
        EXPECT_GE(r, -3);
        EXPECT_LT(r, 3);
        float f = Random::Value();
        EXPECT_GE(f, 0.f);
        EXPECT_LE(f, 1.f);
    }
    // The upper bound is otherwise excluded, so this range is empty; it gives back the bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(JsonText, CompactOrderedAndFloatsKeepTheirPoint) {
    Json j;
    j["b"] = 1;
    // Without the kept point, 8.0 would read back as a whole number. Keys stay in the order they
    // were added, b before a.
    j["a"] = 8.0;
    j["flag"] = true;
    EXPECT_EQ(DumpJson(j), R"({"b":1,"a":8.0,"flag":true})");
    try {
        ParseJson("{oops", "level_3.json");
        FAIL();
    } catch (const std::runtime_error& e) {
        // The name passed along with the text must appear in the message, so a bad file can be
        // found from the error alone.
        EXPECT_NE(std::string(e.what()).find("level_3.json"), std::string::npos);
    }
}

class ResourcesTest : public EngineTest {};
TEST_F(ResourcesTest, MissingResourceIsEmptyAndPathsStayInside) {
    EXPECT_FALSE(Resources::LoadText("Definitely/Not/Here").has_value());
    // A path that climbs out of the root is refused.
    EXPECT_FALSE(Resources::ReadFile("../CMakeLists.txt").has_value());
    ASSERT_TRUE(Resources::SetRoot(SWITCHBACK_SOURCE_DIR "/tests"));
    EXPECT_TRUE(Resources::LoadText("CMakeLists").has_value());  // found as CMakeLists.txt
    EXPECT_FALSE(Resources::LoadText("core").has_value());       // a folder is not a resource
}
}  // namespace

#include "platform/core/Application.h"
#include "platform/core/Storage.h"
namespace {
class AppTest : public EngineTest {};
TEST_F(AppTest, DeviceIdIsMadeOnceAndKept) {
    std::string id = Application::DeviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    // The id is stored under this key when first asked for, and the next call returns the same
    // one.
    EXPECT_EQ(Storage::ReadText("device_id").value(), id);
    EXPECT_EQ(Application::DeviceUniqueIdentifier(), id);
}
TEST_F(AppTest, PauseIsRaisedOncePerChange) {
    int pauses = 0, resumes = 0;
    GameObject* g = GameObject::Create("g");
    Application::onPause().AddListener(g, std::function<void(bool)>([&](bool p) { (p ? pauses : resumes)++; }));
    Application::SetPaused(true);
    // Already paused, so this call changes nothing and raises nothing.
    Application::SetPaused(true);
    Application::SetPaused(false);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(resumes, 1);
}
}  // namespace
