// The program over a damaged, blocked or missing data folder, and ended by a signal: it plays on,
// keeps the player's coins and progress, and never writes over what it could not read.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>

#include "data/SaveLoadController.h"
#include "data/UserData.h"
#include "levels/LevelFileData.h"
#include "platform/core/Json.h"
#include "platform/core/Resources.h"
#include "platform/core/Storage.h"
#include "tests/support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {
void WriteFile(const fs::path& path, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, and the
    // next program run finds the whole text.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class ProgramFaults : public ProgramTest {
protected:
    ProgramFaults() : ProgramTest("program-faults") {}
    UserData Record(const std::string& file) const {
        return UserDataFromJson(ParseJson(ReadFileText(fs::path(data) / file), file));
    }
    /// A record of a player who has played a little (the program's own, saved by a short run).
    UserData PlayALittle() {
        ProgramRun r = Switchback("--headless --play 1 1 --autoplay --frames 1500");
        EXPECT_EQ(r.exitCode, 0) << r.out;
        UserData u = Record("user.json");
        EXPECT_GT(u.coins, 0);
        return u;
    }
    void Write(const std::string& file, const std::string& text) const { WriteFile(fs::path(data) / file, text); }
    /// Runs the program and ends it with `signal` after `seconds`; its exit code.
    int RunAndSignal(const std::string& args, const char* signal, int seconds) const {
        std::string cmd = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen timeout --preserve-status -s " +
            std::string(signal) + " " + std::to_string(seconds) + " '" + SWITCHBACK_PROGRAM + "' --resources '" +
            SWITCHBACK_RESOURCES_DIR + "' --data-dir '" + data + "' --log '" + dir + "/signal.log' --seed 7 " + args +
            " > /dev/null 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// Beside a good backup, user.json is damaged in a way that used to lose coins or crash.
TEST_F(ProgramFaults, ADamagedOrBlockedSaveBesideAGoodBackupKeepsTheBackupsCoins) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& data, const std::string& goodText)> damage;
        const char* logged;
    };
    const Case cases[] = {
        {"a misspelt key",
         [](const fs::path& data, const std::string& good) {
             std::string text = good;
             text.replace(text.find("\"coins\""), 7, "\"coinr\"");
             WriteFile(data / "user.json", text);
         },
         "coins taken from user.json.bak, every other key from user.json"},
        {"a folder", [](const fs::path& data, const std::string&) { fs::create_directories(data / "user.json" / "x"); },
         "user.json cannot be read"},
        {"nested 100000 deep",
         [](const fs::path& data, const std::string&) {
             WriteFile(data / "user.json",
                       "{\"worldData\":" + std::string(100000, '[') + std::string(100000, ']') + "}");
         },
         "nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data);
        fs::create_directories(data);
        const UserData good = PlayALittle();
        const std::string goodText = UserDataToText(good);
        fs::remove(fs::path(data) / "user.json");
        Write("user.json.bak", goodText);
        c.damage(data, goodText);

        ProgramRun r = Switchback("--headless --play 1 1 --autoplay --frames 3000");
        ASSERT_EQ(r.exitCode, 0) << r.out;
        EXPECT_GE(Find(r, c.logged), 0);
        if (&c != &cases[0]) {
            EXPECT_GE(Find(r, "loaded the previous save user.json.bak"), 0);
        }
        EXPECT_TRUE(fs::exists(fs::path(data) / "user.json.corrupt-1")) << "the damaged file is kept aside";
        // The session went on from the backup's coins, in both files.
        EXPECT_GT(Record("user.json").coins, good.coins);
        EXPECT_GE(Record("user.json.bak").coins, good.coins);
    }
}

TEST_F(ProgramFaults, ABackupThatIsAFolderDoesNotStopWonLevelsBeingSaved) {
    const UserData before = PlayALittle();
    // The short run may have left a backup file, and a directory cannot be made in its place. The
    // inner folder keeps the new directory from being empty, so a plain remove cannot clear it
    // away.
    fs::remove(fs::path(data) / "user.json.bak");
    fs::create_directories(fs::path(data) / "user.json.bak" / "x");
    ProgramRun r = Switchback("--headless --play 1 2 --autoplay --frames 6000");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_GT(Record("user.json").worldData[0]->progress, before.worldData[0]->progress);
    EXPECT_GE(Find(r, "the backup user.json.bak cannot be replaced"), 0);
    // A negative result means the line is not in the log: the trouble with the backup must not be
    // reported as a failed save.
    EXPECT_LT(Find(r, "saving the player record failed"), 0);
}

TEST_F(ProgramFaults, ADataFolderThatCannotBeMadeStillPlays) {
    // A regular file in the middle of the path stops directory creation whatever rights the user
    // has, so the test also works as root.
    Write("a-file", "x");
    ProgramRun r = Switchback("--headless --play 1 1 --autoplay --frames 3000 --data-dir '" + data + "/a-file/data'");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("cannot create data directory"), std::string::npos) << r.out;
    EXPECT_GE(Find(r, "toast: Progress cannot be saved"), 0);
    EXPECT_GE(Find(r, "loaded level level_1"), 0);
    EXPECT_LT(Find(r, "exception"), 0);
}

TEST_F(ProgramFaults, AScriptThatIsAFolderIsAnError) {
    fs::create_directories(dir + "/scripts");
    ProgramRun r = Switchback("--headless --frames 10 --script '" + dir + "/scripts'");
    EXPECT_EQ(r.exitCode, 3) << r.out;
    EXPECT_NE(r.out.find("is a folder"), std::string::npos) << r.out;
}

// A signal ends the game as its Quit button does: the coins of the level being played are kept.
TEST_F(ProgramFaults, SigtermAndSigintSaveTheRecordOnTheWayOut) {
    struct Case {
        const char* signal;
        const char* mode;
        int exitCode;
    };
    const Case cases[] = {{"TERM", "--headless --fps 60", 143}, {"INT", "--offscreen --window 360x640", 130}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        fs::remove_all(data);
        fs::create_directories(data);
        EXPECT_EQ(RunAndSignal(std::string(c.mode) + " --play 1 1 --autoplay", c.signal, 6), c.exitCode);
        const std::string log = ReadFileText(dir + "/signal.log");
        EXPECT_NE(log.find("quitting on signal"), std::string::npos) << log;
        EXPECT_NE(log.find("saved the player record on quitting"), std::string::npos) << log;
        ASSERT_TRUE(fs::exists(fs::path(data) / "user.json"));
        EXPECT_FALSE(Record("user.json").worldData.empty());
    }
}
}  // namespace

// Killed with SIGKILL at random moments of a run that saves often: a level won every few hundred
// frames, each with a record save, and level files made ahead, each followed by a record that names
// it, all handed to the storage writer. The moment is counted in the child's own log lines, not in
// wall time, so a slow or busy machine kills at the same points of the run: each kill lands just
// after a random number of won levels ("OnLevelComplete", the moment the record and the files made
// ahead are handed to the writer) and a random number of lines more, while the writer may be busy.
// After every kill the record loads (the file or its backup), no file is torn, and every level file
// the record names is there and is a level. Each run starts a little before the mark the last one
// left, so every run makes new files.
TEST_F(ProgramFaults, KilledAtRandomMomentsOfARunThatSavesOftenLeavesARecordAndLevelFilesThatLoad) {
    constexpr int KILLS = 24, WORLD = 4;
    std::mt19937 rng(2204);
    ASSERT_TRUE(Resources::SetRoot(SWITCHBACK_RESOURCES_DIR));
    int start = 1, firstMark = -1, lastMark = -1, records = 0, killed = 0, made = 0;
    for (int kill = 0; kill < KILLS; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill) + " of a run from level " + std::to_string(start));
        const std::string level = std::to_string(start);
        const int wins = std::uniform_int_distribution<int>(1, 5)(rng);
        const int linesAfter = std::uniform_int_distribution<int>(0, 3)(rng);
        int announce[2];
        ASSERT_EQ(::pipe(announce), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            std::freopen("/dev/null", "w", stdout);
            ::dup2(announce[1], STDERR_FILENO);  // the log's lines, written unbuffered
            ::close(announce[0]);
            ::close(announce[1]);
            ::execl(SWITCHBACK_PROGRAM, "switchback", "--headless", "--play", "4", level.c_str(), "--autoplay",
                    "--frames", "470000", "--resources", SWITCHBACK_RESOURCES_DIR, "--data-dir", data.c_str(), "--seed",
                    "5", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(announce[1]);
        // Reads the child's lines up to the chosen one; at the end of its output (the run reached
        // the world's end and quit) there is nothing left to kill.
        FILE* lines = ::fdopen(announce[0], "r");
        ASSERT_NE(lines, nullptr);
        char* line = nullptr;
        size_t room = 0;
        int won = 0, after = 0;
        while (::getline(&line, &room, lines) >= 0) {
            if (won < wins) {
                won += std::string_view(line).find("OnLevelComplete") != std::string_view::npos;
            } else if (after++ == linesAfter) {
                break;
            }
        }
        std::free(line);
        ::kill(child, SIGKILL);
        std::fclose(lines);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A run that reached the world's end first has quit as it should.
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "status " << status;
        killed += WIFSIGNALED(status);

        Storage::SetRoot(data);
        std::optional<UserData> loaded = SaveLoadController::LocalLoadJson();
        for (const auto& e : fs::directory_iterator(data))
            ASSERT_EQ(e.path().filename().string().find(".corrupt"), std::string::npos) << "a torn record";
        if (!loaded) {
            ASSERT_FALSE(fs::exists(fs::path(data) / "user.json")) << "a record that does not load";
            continue;  // killed before the first save
        }
        ++records;
        int mark = 0;
        for (const auto& w : loaded->worldData)
            if (w && w->id == WORLD) mark = w->generatedLevel;
        // Every file the record names landed before it; every file there, named or not, is whole.
        for (int n = 3; n <= mark; ++n) {
            std::optional<TileMapJsonData> file;
            ASSERT_NO_THROW(file = LoadLevelFile(WORLD, n)) << "file " << n;
            ASSERT_TRUE(file) << "file " << n << " is named by the record (mark " << mark << ") but missing";
            ASSERT_FALSE(LevelFault(*file)) << "file " << n;
        }
        for (int n = mark + 1; LevelFileExists(WORLD, n); ++n) {
            std::optional<TileMapJsonData> file;
            ASSERT_NO_THROW(file = LoadLevelFile(WORLD, n)) << "file " << n;
            ASSERT_FALSE(LevelFault(*file)) << "file " << n;
        }
        made += firstMark >= 0 && mark > lastMark;
        if (firstMark < 0) firstMark = mark;
        lastMark = mark;
        start = std::max(1, mark - 2);
        if (mark > 120) {  // near the world's end: a new player, so the runs keep making files
            fs::remove_all(data);
            fs::create_directories(data);
            start = 1;
            firstMark = lastMark = -1;
        }
    }
    EXPECT_GT(records, 0);
    EXPECT_GT(killed, KILLS / 2);
    EXPECT_GT(made, 0) << "the runs made level files";
    std::printf("kills %d (killed by the signal %d), a record after the kill %d, runs that made files %d\n", KILLS,
                killed, records, made);
}

namespace {
/// Every file under `dir` with its text, to tell that nothing was written.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = ReadFileText(e.path());
    return files;
}
}  // namespace

// A second copy of the game on the same data folder says so in one line (and a toast where there
// is a window), exits with 0 and writes nothing; once the first is gone (killed, even) the next
// copy plays.
TEST_F(ProgramFaults, ASecondCopyOnTheSameDataFolderQuitsWithoutWritingAndAKilledFirstDoesNotBlock) {
    PlayALittle();
    int err[2];
    ASSERT_EQ(::pipe(err), 0);
    pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::freopen("/dev/null", "w", stdout);
        ::dup2(err[1], 2);
        ::execl(SWITCHBACK_PROGRAM, "switchback", "--headless", "--frames", "100000000", "--resources",
                SWITCHBACK_RESOURCES_DIR, "--data-dir", data.c_str(), "--seed", "7", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(err[1]);
    // However the test ends, the first copy does not outlive it.
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            if (pid <= 0) return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } reaper{first};
    // The first copy has its record, and so its lock, once it logs the load.
    std::string seen;
    char buf[4096];
    for (ssize_t n;
         seen.find("load userdata from saved") == std::string::npos && (n = ::read(err[0], buf, sizeof buf)) > 0;)
        seen.append(buf, size_t(n));
    ASSERT_NE(seen.find("load userdata from saved"), std::string::npos) << seen;
    const auto before = Snapshot(data);

    ProgramRun second = Switchback("--headless --play 1 2 --autoplay --frames 3000");
    EXPECT_EQ(second.exitCode, 0) << second.out;
    EXPECT_EQ(std::count(second.out.begin(), second.out.end(), '\n'), 1) << second.out;
    EXPECT_NE(second.out.find("The game is already running with the data folder"), std::string::npos) << second.out;
    ProgramRun windowed = Switchback("--offscreen --window 540x960 --screenshot '" + dir + "/second.png'");
    EXPECT_EQ(windowed.exitCode, 0) << windowed.out;
    EXPECT_GE(Find(windowed, "toast: The game is already running"), 0) << windowed.out;
    EXPECT_TRUE(fs::exists(dir + "/second.png"));
    EXPECT_EQ(Snapshot(data), before) << "the second copy wrote nothing";

    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    reaper.pid = 0;
    ::close(err[0]);
    ProgramRun next = Switchback("--headless --play 1 2 --autoplay --frames 3000");
    EXPECT_EQ(next.exitCode, 0) << next.out;
    EXPECT_EQ(next.out.find("already running"), std::string::npos) << next.out;
    EXPECT_GE(Find(next, "loaded level level_1"), 0);
}

// Both copies of the record damaged, each its own way: the session keeps the newer coins and every
// character, and saves them whole.
TEST_F(ProgramFaults, ACopyWithoutCoinsBesideABackupWithoutCharactersKeepsBoth) {
    const UserData played = PlayALittle();
    Json main = ToJson(played), backup = ToJson(played);
    main.erase("coins");
    backup.erase("listChars");
    backup["coins"] = played.coins;
    Write("user.json", DumpJson(main));
    Write("user.json.bak", DumpJson(backup));
    ProgramRun r = Switchback("--headless --play 1 1 --autoplay --frames 1500");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_GE(Find(r, "coins taken from user.json.bak"), 0);
    const UserData after = Record("user.json");
    EXPECT_GE(after.coins, played.coins);
    ASSERT_EQ(after.listChars.size(), played.listChars.size());
    for (size_t i = 0; i < played.listChars.size(); ++i) EXPECT_EQ(*after.listChars[i], *played.listChars[i]);
    EXPECT_EQ(ReadFileText(fs::path(data) / "user.json.corrupt-1"), DumpJson(main));
    EXPECT_EQ(ReadFileText(fs::path(data) / "user.json.bak.corrupt-1"), DumpJson(backup));
}

// A damaged level count is the shipped world's again and never takes progress back; the level
// numbers the command line can ask for stay within it.
TEST_F(ProgramFaults, ADamagedLevelCountKeepsTheProgressAndBoundsThePlayableLevels) {
    UserData u = PlayALittle();
    u.worldData[0]->progress = 14;
    u.worldData[0]->levelCount = 0;
    Write("user.json", UserDataToText(u));
    fs::remove(fs::path(data) / "user.json.bak");
    ProgramRun r = Switchback("--headless --frames 200");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_GE(Find(r, "world 1 levelCount was 0, out of range: set to 100 (the shipped world's)"), 0);
    EXPECT_EQ(Record("user.json").worldData[0]->progress, 14);  // saved, if at all, as it was

    u.worldData[0]->levelCount = 2147483647;
    Write("user.json", UserDataToText(u));
    ProgramRun huge = Switchback("--headless --play 1 2147483647 --frames 200");
    EXPECT_EQ(huge.exitCode, 2) << huge.out;
    EXPECT_NE(huge.out.find("--play: world 1 has 100 levels, not 2147483647"), std::string::npos) << huge.out;
}
