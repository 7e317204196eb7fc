// The player record survives whatever happens while it is saved or read back:
//  - a storage layer that refuses the Nth open, write, flush, rename or folder flush, once or from
//    then on, leaves a record that loads as the last one saved or the one being saved, and the
//    error names the file;
//  - a process killed with SIGKILL at random moments while it saves in a loop leaves, every time,
//    a save that loads as the record before the interrupted save or the one it was writing;
//  - a save cut short at every byte, or with a byte flipped anywhere, never crashes the load: it
//    falls back to the previous save when there is one and to a first start when there is none,
//    and keeps the damaged file aside.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "data/SaveLoadController.h"
#include "data/UserData.h"
#include "platform/core/Storage.h"
#include "tests/support/EngineTest.h"

namespace {
/// A record told apart by `n`: coins, a world's progress and the tutorial flag all follow it.
UserData Record(int n) {
    UserData u;
    for (int id = 1; id <= 4; ++id) {
        auto w = std::make_shared<WorldData>();
        w->id = id;
        w->worldName = "World " + std::to_string(id);
        w->unlockedStatus = id == 1;
        w->progress = id == 1 ? 1 + n % 100 : 1;  // within the world, as every loaded record is
        w->levelCount = 100 + 20 * id;
        w->unlockType = "ad";
        w->price = id - 1;
        w->generatedLevel = id == 1 ? 3 + n % 100 : 3;
        u.worldData.push_back(w);
    }
    for (int id = 0; id < 3; ++id) {
        auto c = std::make_shared<CharData>();
        c->id = id;
        c->charName = "Runner " + std::to_string(id);
        c->unlockedStatus = id == 0;
        c->price = 150 * id;
        c->color = "#2E86AB";
        u.listChars.push_back(c);
    }
    u.choosenChar = u.listChars[0];
    u.coins = n;
    u.completeTutor = n % 2 == 1;
    return u;
}

std::string Text(const UserData& u) { return UserDataToText(u); }

/// True when `text` is a JSON document at all.
bool ParseJsonOrNull(const std::string& text) {
    try {
        ParseJson(text, "test");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

class CrashSafeTest : public EngineTest {
protected:
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(dataDir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    int CountFiles(const std::string& part) const {
        int n = 0;
        for (const auto& f : Files()) n += f.find(part) != std::string::npos;
        return n;
    }
    /// The record the game would start with now, as text ("" for a first start).
    std::string LoadedText() {
        std::optional<UserData> u = SaveLoadController::LocalLoadJson();
        return u ? Text(*u) : std::string();
    }
    void WriteRaw(const std::string& file, const std::string& bytes) {
        std::ofstream(std::filesystem::path(dataDir) / file, std::ios::binary | std::ios::trunc) << bytes;
    }
    void RemoveAllFiles() {
        for (auto& e : std::filesystem::directory_iterator(dataDir)) std::filesystem::remove_all(e.path());
    }
};

// --- refused steps ---

enum class Mode { Once, Always };
using FaultCase = std::tuple<Storage::Step, Mode, int>;

class RefusedStepTest : public CrashSafeTest, public ::testing::WithParamInterface<FaultCase> {};

const char* StepName(Storage::Step s) {
    switch (s) {
        case Storage::Step::Open: return "Open";
        case Storage::Step::Write: return "Write";
        case Storage::Step::Flush: return "Flush";
        case Storage::Step::Rename: return "Rename";
        case Storage::Step::FlushFolder: return "FlushFolder";
        case Storage::Step::ReadOpen: return "ReadOpen";
        case Storage::Step::Read: return "Read";
    }
    return "?";
}

TEST_P(RefusedStepTest, EverySaveLeavesTheLastGoodOrTheNewRecord) {
    const auto [step, mode, nth] = GetParam();
    SaveLoadController::LocalSaveJson(Record(1));
    std::string lastGood = Text(Record(1));

    int calls = 0;
    // Steps of the save file itself (the backup copy is written first, by the same steps).
    auto injector = [&calls, step = step, mode = mode, nth = nth](Storage::Step s, const std::string& path) {
        const std::string main = "/user.json";
        if (s != step || path.size() < main.size() || path.compare(path.size() - main.size(), main.size(), main) != 0)
            return false;
        ++calls;
        return mode == Mode::Once ? calls == nth : calls >= nth;
    };
    int failures = 0;
    for (int n = 2; n <= 6; ++n) {
        SCOPED_TRACE("save of record " + std::to_string(n));
        Storage::SetFaultInjector(injector);
        Log::ClearCapture();
        // A refused save does not stop the game: it says so in the log, naming the file.
        const bool failed = !SaveLoadController::LocalSaveJson(Record(n));
        if (failed) {
            ++failures;
            long at = Log::FindCaptured("saving the player record failed");
            ASSERT_GE(at, 0);
            EXPECT_NE(Log::Captured()[size_t(at)].find(dataDir + "/user.json"), std::string::npos)
                << Log::Captured()[size_t(at)];
        }
        // The next start of the game: no refusals any more.
        Storage::SetFaultInjector(nullptr);
        std::string loaded = LoadedText();
        if (failed) {
            EXPECT_EQ(loaded, lastGood);
        } else {
            EXPECT_EQ(loaded, Text(Record(n)));
            lastGood = loaded;
        }
        EXPECT_EQ(CountFiles(".tmp"), 0) << "a refused write leaves its temporary file";
        EXPECT_EQ(CountFiles(".corrupt"), 0) << "a refused write left a damaged save";
    }
    // Five saves, each reaching every step once: "once" refuses one of them, "always" every save
    // from the Nth on.
    EXPECT_EQ(failures, mode == Mode::Once ? 1 : 5 - nth + 1);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, RefusedStepTest,
                         ::testing::Combine(::testing::Values(Storage::Step::Open, Storage::Step::Write,
                                                              Storage::Step::Flush, Storage::Step::Rename,
                                                              Storage::Step::FlushFolder),
                                            ::testing::Values(Mode::Once, Mode::Always), ::testing::Values(1, 2, 4)),
                         [](const ::testing::TestParamInfo<FaultCase>& i) {
                             return std::string(StepName(std::get<0>(i.param))) +
                                 (std::get<1>(i.param) == Mode::Once ? "Once" : "Always") + "From" +
                                 std::to_string(std::get<2>(i.param));
                         });

// --- killed while saving ---

// Three kills in four land at a point the child announces: it stops at a step of a save the parent
// picked at random (before an open, a write, a flush, a rename or a folder flush, of the backup or of
// the save file), says so, and is killed there, so every one of them lands inside a save however
// busy the machine is. The fourth lands after a random time, between or inside the steps.
TEST_F(CrashSafeTest, KilledAtRandomMomentsWhileSavingTheSaveLoadsAsTheOldOrTheNewRecord) {
    constexpr int KILLS = 200;
    constexpr int STOPPED = 0;  // the message of a child stopped at its step
    std::mt19937 rng(20240611);
    SaveLoadController::LocalSaveJson(Record(0));
    int known = 0;  // the record the save held when the last child started
    int missingMainFile = 0, killedMidSave = 0, temporariesSeen = 0, announced = 0, announcedMidSave = 0;
    for (int kill = 0; kill < KILLS; ++kill) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const int first = known + 1;
        // The step (counting every step of every save from this child's first) to stop at; 0: none.
        const int stopAt = kill % 4 == 3 ? 0 : std::uniform_int_distribution<int>(1, 30)(rng);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves records first, first + 1, ... until killed; tells the parent each save's start
            // (+n) and end (-n), and the step it stopped at.
            ::close(pipeFds[0]);
            const int out = pipeFds[1];
            int steps = 0;
            Storage::SetFaultInjector([&steps, stopAt, out](Storage::Step, const std::string&) {
                if (stopAt > 0 && ++steps == stopAt) {
                    int msg = STOPPED;
                    if (::write(out, &msg, sizeof msg) != sizeof msg) ::_exit(3);
                    for (;;) ::pause();
                }
                return false;
            });
            for (int n = first;; ++n) {
                int start = n, end = -n;
                if (::write(out, &start, sizeof start) != sizeof start) ::_exit(3);
                if (!SaveLoadController::LocalSaveJson(Record(n))) ::_exit(4);
                if (::write(out, &end, sizeof end) != sizeof end) ::_exit(3);
            }
        }
        ::close(pipeFds[1]);
        int started = 0, finished = 0, msg = 0;
        if (stopAt > 0) {
            ++announced;
            bool stopped = false;
            while (!stopped && ::read(pipeFds[0], &msg, sizeof msg) == sizeof msg) {
                if (msg == STOPPED)
                    stopped = true;
                else
                    (msg > 0 ? started : finished) = std::abs(msg);
            }
            ASSERT_TRUE(stopped) << "kill " << kill << ": the child did not reach step " << stopAt;
        } else {
            // Between nothing and a few saves' time: some land before the first save, most in one.
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(rng)));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself, status " << status;

        while (::read(pipeFds[0], &msg, sizeof msg) == sizeof msg) (msg > 0 ? started : finished) = std::abs(msg);
        ::close(pipeFds[0]);
        const int oldRecord = finished ? finished : known;
        const bool inSave = started > finished;
        killedMidSave += inSave;
        if (stopAt > 0) announcedMidSave += inSave;
        missingMainFile += !Storage::Exists("user.json");
        // The backup is a copy, so the save file itself is there whenever the process dies.
        ASSERT_TRUE(Storage::Exists("user.json"))
            << "kill " << kill << ": no user.json; files: " << ::testing::PrintToString(Files());
        temporariesSeen = std::max(temporariesSeen, CountFiles(".tmp"));

        std::optional<UserData> loaded = SaveLoadController::LocalLoadJson();
        ASSERT_TRUE(loaded.has_value()) << "kill " << kill
                                        << ": nothing loads; files: " << ::testing::PrintToString(Files());
        const std::string text = Text(*loaded);
        const bool isOld = text == Text(Record(oldRecord));
        const bool isNew = inSave && text == Text(Record(started));
        ASSERT_TRUE(isOld || isNew) << "kill " << kill << ": loaded coins " << loaded->coins << ", expected "
                                    << oldRecord << (inSave ? " or " + std::to_string(started) : std::string());
        ASSERT_EQ(CountFiles(".corrupt"), 0) << "kill " << kill << " left a damaged save";
        known = loaded->coins;
        // The next child starts from what the game would load (as a restarted game saves).
        SaveLoadController::LocalSaveJson(*loaded);
    }
    EXPECT_EQ(announcedMidSave, announced) << "a kill at an announced step lands inside a save";
    EXPECT_GT(killedMidSave, KILLS / 2) << "the kills should mostly land inside a save";
    RecordProperty("killedMidSave", killedMidSave);
    RecordProperty("mainFileMissingAfterKill", missingMainFile);
    RecordProperty("temporaryFilesLeft", CountFiles(".tmp"));
    std::printf(
        "kills %d (%d at announced steps), inside a save %d, user.json missing after the kill %d, most "
        "temporary files seen %d\n",
        KILLS, announced, killedMidSave, missingMainFile, temporariesSeen);
}

// --- damaged files ---

TEST_F(CrashSafeTest, ASaveCutShortAtAnyByteFallsBackToThePreviousSaveOrAFirstStart) {
    const std::string older = Text(Record(3)), newer = Text(Record(4));
    for (bool withBackup : {true, false}) {
        for (size_t cut = 0; cut < newer.size(); ++cut) {
            SCOPED_TRACE((withBackup ? "with a backup, cut at " : "no backup, cut at ") + std::to_string(cut));
            RemoveAllFiles();
            if (withBackup) WriteRaw("user.json.bak", older);
            WriteRaw("user.json", newer.substr(0, cut));
            std::optional<UserData> loaded;
            ASSERT_NO_THROW(loaded = SaveLoadController::LocalLoadJson());
            if (withBackup) {
                ASSERT_TRUE(loaded.has_value());
                ASSERT_EQ(Text(*loaded), older);
            } else {
                ASSERT_FALSE(loaded.has_value()) << "a fragment was taken for a record";
            }
            // The fragment is kept for a look, byte for byte, and no longer in the way.
            ASSERT_EQ(Storage::ReadText("user.json.corrupt-1").value_or("<none>"), newer.substr(0, cut));
            ASSERT_FALSE(Storage::Exists("user.json"));
        }
    }
    // A first start after a damaged save is a working one: the next save is read back.
    SaveLoadController::LocalSaveJson(Record(5));
    EXPECT_EQ(LoadedText(), Text(Record(5)));
}

TEST_F(CrashSafeTest, AFlippedByteAnywhereNeverCrashesTheLoadAndNeverLosesTheBackup) {
    const std::string older = Text(Record(3)), newer = Text(Record(4));
    int refused = 0, taken = 0;
    for (unsigned char flip : {0x01, 0x20, 0x80, 0xFF}) {
        for (size_t at = 0; at < newer.size(); ++at) {
            SCOPED_TRACE("byte " + std::to_string(at) + " xor " + std::to_string(flip));
            RemoveAllFiles();
            WriteRaw("user.json.bak", older);
            std::string damaged = newer;
            damaged[at] = char(static_cast<unsigned char>(damaged[at]) ^ flip);
            WriteRaw("user.json", damaged);
            std::optional<UserData> loaded;
            ASSERT_NO_THROW(loaded = SaveLoadController::LocalLoadJson());
            ASSERT_TRUE(loaded.has_value());
            std::string text = Text(*loaded);
            if (Storage::Exists("user.json.corrupt-1")) {
                // Refused as damaged: each value is the damaged file's where it still holds that
                // key, else the previous save's (and that save whole when the file does not parse).
                ++refused;
                ASSERT_EQ(*Storage::ReadText("user.json.corrupt-1"), damaged);
                const UserData n = Record(4), o = Record(3);
                auto holds = [&](const std::string& pair) { return damaged.find(pair) != std::string::npos; };
                const bool parses = ParseJsonOrNull(damaged);
                if (!parses) {
                    ASSERT_EQ(text, older);
                }
                ASSERT_EQ(loaded->coins, parses && holds("\"coins\":4,") ? n.coins : o.coins);
                ASSERT_EQ(loaded->completeTutor,
                          parses && holds("\"completeTutor\":false,") ? n.completeTutor : o.completeTutor);
                ASSERT_FALSE(loaded->worldData.empty());
                ASSERT_EQ(loaded->worldData[0]->generatedLevel,
                          parses && holds("{\"worldData\":[") && holds("\"generatedLevel\":7}")
                              ? n.worldData[0]->generatedLevel
                              : o.worldData[0]->generatedLevel);
            } else {
                // Still a sound record (a digit or a letter in a name changed): taken as it is,
                // and it saves and loads again unchanged.
                ++taken;
                SaveLoadController::LocalSaveJson(*loaded);
                ASSERT_EQ(LoadedText(), text);
            }
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(taken, 0);
}

}  // namespace
