// The game run twice (and three times) in one process, as Android does when the activity is
// closed and opened again: the later runs behave exactly like the first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "app/Game.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "tests/support/EngineTest.h"

namespace {
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class GameRunTest : public EngineTest {
protected:
    // Runs the game with `o` and returns its log lines; the exit code in `code`.
    std::vector<std::string> Run(Options o, int& code) {
        o.resources = SWITCHBACK_RESOURCES_DIR;
        o.seed = 7;
        Log::ClearCapture();
        code = RunGame(o, "switchback");
        return Log::Captured();
    }
    // Six seconds offscreen in a small window: from the splash to the main screen.
    static Options SmallOffscreenRun() {
        Options o;
        o.offscreen = true;
        o.frames = 60 * 6;
        o.windowWidth = 270;
        o.windowHeight = 480;
        return o;
    }
    static long Find(const std::vector<std::string>& log, const std::string& text, long from = 0) {
        for (size_t i = size_t(from); i < log.size(); ++i)
            if (log[i].find(text) != std::string::npos) return long(i);
        return -1;
    }
};

// Headless, straight into the play scene with the perfect player: each run reaches the play
// scene and wins the level. The first two, each from a new player's data folder, log the same
// lines; the third, in the first one's folder (as a reopened app), plays on from its record.
TEST_F(GameRunTest, TheSecondRunInOneProcessPlaysLikeTheFirst) {
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.playWorld = 1;
    o.playLevel = 1;
    o.frames = 60 * 90;
    std::string first = MakeTempDir("run-first"), second = MakeTempDir("run-second");
    int code = -1;
    o.dataDir = first;
    std::vector<std::string> a = Run(o, code);
    EXPECT_EQ(code, 0);
    o.dataDir = second;
    std::vector<std::string> b = Run(o, code);
    EXPECT_EQ(code, 0);
    for (const auto* log : {&a, &b}) {
        long play = Find(*log, "load scene MainPlay");
        ASSERT_GE(play, 0);
        EXPECT_GE(Find(*log, "OnLevelComplete", play), 0);
    }
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "line " << i;

    o.dataDir = first;
    std::vector<std::string> c = Run(o, code);
    EXPECT_EQ(code, 0);
    long play = Find(c, "load scene MainPlay");
    ASSERT_GE(play, 0);
    EXPECT_GE(Find(c, "OnLevelComplete", play), 0);
    std::filesystem::remove_all(first);
    std::filesystem::remove_all(second);
}

// Offscreen from the splash to the main screen, twice: the same picture both times (textures,
// picture densities and layers of the first run do not leak into the second).
TEST_F(GameRunTest, TheSecondOffscreenRunDrawsTheSameScreen) {
    Options o = SmallOffscreenRun();
    std::string shots[2];
    for (int i = 0; i < 2; ++i) {
        o.dataDir = MakeTempDir("run-shot");
        shots[i] = o.dataDir + "/exit.png";
        o.screenshot = shots[i];
        int code = -1;
        Run(o, code);
        EXPECT_EQ(code, 0);
    }
    std::string a = FileBytes(shots[0]), b = FileBytes(shots[1]);
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "the two runs' last frames differ: " << shots[0] << " " << shots[1];
}

// A host that owns the main loop (a browser) drives the run frame by frame: StartGame, RunFrame
// until it is over, FinishGame, and the run does exactly what RunGame does.
TEST_F(GameRunTest, FrameByFrameIsTheSameRun) {
    Options o;
    o.headless = true;
    o.frames = 200;
    o.resources = SWITCHBACK_RESOURCES_DIR;
    o.seed = 7;
    o.dataDir = MakeTempDir("run-frames");
    Log::ClearCapture();
    ASSERT_EQ(StartGame(o, "switchback"), -1);
    int frames = 0;
    while (GameBackend().RunFrame(GameRunConfig())) ++frames;
    EXPECT_EQ(frames, 200);
    EXPECT_EQ(FinishGame(), 0);
    std::vector<std::string> stepped = Log::Captured();
    int again = -1;
    o.dataDir = MakeTempDir("run-frames");
    std::vector<std::string> looped = Run(o, again);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(stepped, looped);
}

// A run that cannot start says why and leaves nothing behind for the next one.
TEST_F(GameRunTest, ARunThatCannotStartLeavesTheNextOneWhole) {
    Options bad;
    bad.headless = true;
    bad.resources = dataDir + "/no-such-folder";
    EXPECT_EQ(RunGame(bad, "switchback"), 1);
    Options o;
    o.headless = true;
    o.frames = 30;
    o.dataDir = MakeTempDir("run-after-bad");
    int code = -1;
    std::vector<std::string> log = Run(o, code);
    EXPECT_EQ(code, 0);
    EXPECT_GE(Find(log, "load scene"), 0);
}
}  // namespace

namespace {
// Every resource file in a memory table, counted as it is read.
class MemoryResources final : public ResourceSource {
public:
    explicit MemoryResources(const std::string& folder) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
            if (e.is_regular_file())
                files[std::filesystem::relative(e.path(), folder).generic_string()] = FileBytes(e.path().string());
    }
    std::optional<std::string> Read(const std::string& file) override {
        auto it = files.find(file);
        if (it == files.end()) return std::nullopt;
        read.insert(std::filesystem::path(file).extension().string());
        return it->second;
    }
    bool Exists(const std::string& file) override { return files.count(file) > 0; }
    std::map<std::string, std::string> files;
    std::set<std::string> read;  // the kinds of file read
};

// The game reads every resource through one interface: served from a memory table (as an APK's
// assets are served by SDL) with an empty folder as the root on disk, it shows the same screen as
// from the folder, having read its data, level files, pictures, fonts and the splash clip there.
TEST_F(GameRunTest, TheGameRunsOnResourcesServedFromMemory) {
    Options o = SmallOffscreenRun();
    o.seed = 7;
    o.dataDir = MakeTempDir("run-disk");
    const std::string fromDisk = o.dataDir + "/disk.png";
    o.screenshot = fromDisk;
    o.resources = SWITCHBACK_RESOURCES_DIR;
    ASSERT_EQ(RunGame(o, "switchback"), 0);

    auto memory = std::make_shared<MemoryResources>(SWITCHBACK_RESOURCES_DIR);
    Resources::SetSource(memory);
    o.resources = MakeTempDir("run-empty-root");
    o.dataDir = MakeTempDir("run-memory");
    const std::string fromMemory = o.dataDir + "/memory.png";
    o.screenshot = fromMemory;
    int code = RunGame(o, "switchback");
    Resources::SetSource(nullptr);
    ASSERT_EQ(code, 0);
    for (const char* kind : {".json", ".svg", ".ttf"}) EXPECT_TRUE(memory->read.count(kind)) << kind;
    const std::string a = FileBytes(fromDisk), b = FileBytes(fromMemory);
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "the screens differ: " << fromDisk << " " << fromMemory;
}
}  // namespace
