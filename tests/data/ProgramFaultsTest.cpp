// The program over a damaged, blocked or missing data folder, and ended by a signal: it plays on,
// keeps the player's coins and progress, and never writes over what it could not read.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "data/UserData.h"
#include "platform/core/Json.h"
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
    // Reads exactly the file asked for, with no detour through SaveLoadController. A damaged file
    // therefore cannot be hidden by the backup when a test checks what the program left behind.
    UserData Record(const std::string& file) const {
        return UserDataFromJson(ParseJson(ReadFileText(fs::path(data) / file), file));
    }
    /// A record of a player who has played a little (the program's own, saved by a short run).
    UserData PlayALittle() {
        ProgramRun r = Switchback("--headless --play 1 1 --autoplay --frames 1500");
        EXPECT_EQ(r.exitCode, 0) << r.out;
        UserData u = Record("user.json");
        // The callers compare later coins with these, so a run that earned nothing would make
        // their checks prove little.
        EXPECT_GT(u.coins, 0);
        return u;
    }
    void Write(const std::string& file, const std::string& text) const { WriteFile(fs::path(data) / file, text); }
    /// Runs the program and ends it with `signal` after `seconds`; its exit code.
    int RunAndSignal(const std::string& args, const char* signal, int seconds) const {
        // With --preserve-status, timeout passes on the program's own exit status in place of its
        // usual 124. The dummy audio and offscreen video drivers let the run go ahead without a
        // sound device or a display.
        std::string cmd = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen timeout --preserve-status -s " +
                          std::string(signal) + " " + std::to_string(seconds) + " '" + SWITCHBACK_PROGRAM +
                          "' --resources '" + SWITCHBACK_RESOURCES_DIR + "' --data-dir '" + data + "' --log '" + dir +
                          "/signal.log' --seed 7 " + args + " > /dev/null 2>&1";
        int status = std::system(cmd.c_str());
        // std::system returns a wait status, not an exit code, so it has to be unpacked first. A
        // shell that did not exit normally gives -1, which matches none of the expected codes.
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
             // The 7 is the length of "coins" with both its quotes. The text stays valid JSON with
             // the value in place, so only the missing key can give the damage away.
             text.replace(text.find("\"coins\""), 7, "\"coinr\"");
             WriteFile(data / "user.json", text);
         },
         "user.json is damaged (missing key coins)"},
        {"a folder",
         [](const fs::path& data, const std::string&) { fs::create_directories(data / "user.json" / "x"); },
         "user.json cannot be read"},
        {"nested 100000 deep",
         [](const fs::path& data, const std::string&) {
             // The brackets are balanced, so the depth alone is what the reader can object to.
             WriteFile(data / "user.json", "{\"worldData\":" + std::string(100000, '[') + std::string(100000, ']') + "}");
         },
         "nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder, or an earlier case's user.json.corrupt-1 would
        // satisfy the check below.
        fs::remove_all(data);
        fs::create_directories(data);
        const UserData good = PlayALittle();
        const std::string goodText = UserDataToText(good);
        // The sound save has to go first, because the folder case cannot create a directory where
        // a regular file stands. The backup then gets the same text, so its coins are known
        // exactly.
        fs::remove(fs::path(data) / "user.json");
        Write("user.json.bak", goodText);
        c.damage(data, goodText);

        ProgramRun r = Switchback("--headless --play 1 1 --autoplay --frames 3000");
        ASSERT_EQ(r.exitCode, 0) << r.out;
        EXPECT_GE(Find(r, c.logged), 0);
        EXPECT_GE(Find(r, "loaded the previous save user.json.bak"), 0);
        EXPECT_TRUE(fs::exists(fs::path(data) / "user.json.corrupt-1")) << "the damaged file is kept aside";
        // The session went on from the backup's coins, in both files.
        EXPECT_GT(Record("user.json").coins, good.coins);
        // The backup trails user.json by one save, so it may still hold the coins the session
        // started from. That is why equality is enough here, while user.json must have more.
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
    struct Case { const char* signal; const char* mode; int exitCode; };
    // The codes are 128 plus the signal number: 128 + 15 for SIGTERM is 143, and 128 + 2 for
    // SIGINT is 130.
    const Case cases[] = {{"TERM", "--headless --fps 60", 143}, {"INT", "--offscreen --window 360x640", 130}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        fs::remove_all(data);
        fs::create_directories(data);
        EXPECT_EQ(RunAndSignal(std::string(c.mode) + " --play 1 1 --autoplay", c.signal, 6), c.exitCode);
        const std::string log = ReadFileText(dir + "/signal.log");
        // The exit code is not enough, since a shell reports the same 128 + N for a process that
        // the signal simply killed. These log lines show that the program took its own way out and
        // saved.
        EXPECT_NE(log.find("quitting on signal"), std::string::npos) << log;
        EXPECT_NE(log.find("saved the player record on quitting"), std::string::npos) << log;
        ASSERT_TRUE(fs::exists(fs::path(data) / "user.json"));
        EXPECT_FALSE(Record("user.json").worldData.empty());
    }
}
}  // namespace
