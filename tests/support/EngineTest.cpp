/*
 * Puts the engine's shared state back to a known start around each test and advances frames by
 * hand. SetUp resets the engine, the quit and pause flags, the random seed and the storage root
 * before a test steps; TearDown resets the engine first and only then deletes the data folder.
 * Taps go through a script runner whose frames are run by Step.
 */
#include "tests/support/EngineTest.h"

#include <filesystem>
#include <random>

#include "platform/core/Application.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/script/Script.h"

std::string MakeTempDir(const std::string& tag) {
    static std::mt19937_64 rng{std::random_device{}()};
    auto dir = std::filesystem::temp_directory_path() / ("switchback-" + tag + "-" + std::to_string(rng()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

void EngineTest::SetUp() {
    Log::SetStderr(false);
    Log::SetCapture(true);
    Log::ClearCapture();
    Log::SetVerbose(true);  // many tests read the per-tile and per-turn lines
    Engine::Reset();
    Application::ResetQuit();
    Application::SetPaused(false);
    Random::Seed(1234);
    dataDir = MakeTempDir("test");
    Storage::SetRoot(dataDir);
    Storage::SetFaultInjector(nullptr);
    Resources::SetRoot(SWITCHBACK_RESOURCES_DIR);
}

void EngineTest::TearDown() {
    Engine::Reset();
    Storage::SetFaultInjector(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    Log::ClearCapture();
}

void EngineTest::Step(int n, double dt) {
    for (int i = 0; i < n; ++i) Engine::Frame(dt);
}

void EngineTest::StepSeconds(double seconds, double dt) {
    // Adding 0.5 rounds to the nearest whole frame: 1 s at 1/60 s gives 60 even if the division
    // lands just under, where plain truncation would give 59.
    int n = int(seconds / dt + 0.5);
    Step(n, dt);
}

size_t EngineTest::CountLogged(const std::string& text) const {
    size_t n = 0;
    for (auto& l : Log::Captured())
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

bool EngineTest::TryTapName(const std::string& name, std::string* why) {
    ScriptParse p = ParseScript("tap " + name);
    if (!p.error.empty()) {
        if (why) *why = p.error;
        return false;
    }
    ScriptRunner r(p.commands);
    // Two frames, since the press and the release fall in successive ones; stopping after the
    // first would leave the pointer down.
    for (int frame = 0; frame < 2; ++frame) {
        r.BeforeFrame();
        Step();
        if (r.failed()) {  // the failed command asked the program to quit; a test goes on
            if (why) *why = r.error();
            Application::ResetQuit();
            return false;
        }
    }
    return true;
}

void EngineTest::TapName(const std::string& name) {
    std::string why;
    EXPECT_TRUE(TryTapName(name, &why)) << why;
}
