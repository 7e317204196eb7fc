// The saved sound and music switches, read from the record's files as the load would choose
// them, without changing the files or logging.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "data/SaveLoadController.h"
#include "data/SoundSwitches.h"
#include "data/UserData.h"
#include "platform/core/Storage.h"
#include "tests/support/EngineTest.h"

namespace {
// Each test writes the main record and its backup as files of its own making, then checks what
// ReadSavedSoundSwitches returns for that pair.
class SoundSwitchesTest : public EngineTest {
protected:
    /// The text of a whole record with the switches given.
    static std::string Whole(bool sound, bool music) {
        // One world and one character, turned to text by UserDataToText, stand for a complete
        // record, in contrast to the hand-written texts below that lack keys.
        UserData r;
        auto w = std::make_shared<WorldData>();
        w->id = 1;
        w->levelCount = 10;
        r.worldData.push_back(w);
        auto c = std::make_shared<CharData>();
        r.listChars.push_back(c);
        r.choosenChar = c;
        r.soundActive = sound;
        r.musicActive = music;
        return UserDataToText(r);
    }
    // One "name=size" entry per file in the data directory, so a file added, removed, renamed or
    // changed in length makes two snapshots differ; contents are not compared.
    std::set<std::string> Files() const {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dataDir))
            out.insert(e.path().filename().string() + "=" + std::to_string(std::filesystem::file_size(e.path())));
        return out;
    }
};

TEST_F(SoundSwitchesTest, TheCopyTheLoadWouldTakeGivesTheSwitches) {
    // The array and the object are never closed, so this is not valid JSON.
    const std::string damaged = R"({"worldData":[{"id":1},)";
    // Valid JSON, but a string stands where a bool belongs. The case below expects music on
    // despite the false here: one bad value discards the whole copy.
    const std::string wrongType = R"({"soundActive":"off","musicActive":false})";
    const std::string incompleteOff = R"({"soundActive":false,"musicActive":false})";
    struct Case {
        const char* what;
        std::optional<std::string> main, backup;
        bool sound, music;
    };
    // Where both files hold usable switches, the two differ, so the result tells which was read:
    // main (true, false) against backup (false, false) must give sound on.
    const Case cases[] = {
        {"a new player: no record", std::nullopt, std::nullopt, true, true},
        {"a whole record", Whole(false, true), std::nullopt, false, true},
        {"a whole record before its backup", Whole(true, false), Whole(false, false), true, false},
        {"a damaged record: its backup", damaged, Whole(false, true), false, true},
        {"a value of the wrong type is damage", wrongType, std::nullopt, true, true},
        {"a record of an older game lacking keys", incompleteOff, std::nullopt, false, false},
        {"a whole backup before a record lacking keys", incompleteOff, Whole(true, false), true, false},
        {"a backup lacking keys after a damaged record", damaged, incompleteOff, false, false},
        {"both damaged", damaged, damaged, true, true},
        {"an empty file", std::string(), std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one data directory; a backup left by the case before would answer for a
        // missing or damaged main file.
        Storage::Remove(SaveLoadController::baseFileNameJson);
        Storage::Remove(SaveLoadController::backupFileNameJson);
        if (c.main) Storage::WriteText(SaveLoadController::baseFileNameJson, *c.main);
        if (c.backup) Storage::WriteText(SaveLoadController::backupFileNameJson, *c.backup);
        // Taken after the case's own writes, so only what the read itself does to files or log can
        // fail the checks.
        const std::set<std::string> before = Files();
        Log::ClearCapture();

        SoundSwitches s = ReadSavedSoundSwitches();
        EXPECT_EQ(s.soundActive, c.sound);
        EXPECT_EQ(s.musicActive, c.music);
        EXPECT_EQ(Files(), before) << "nothing moved aside, written or removed";
        EXPECT_TRUE(Log::Captured().empty()) << Log::Captured().front();
    }
}

TEST_F(SoundSwitchesTest, AgreesWithTheRecordTheLoadInstalls) {
    Storage::WriteText(SaveLoadController::baseFileNameJson, R"({"worldData":[{"id":1},)");
    Storage::WriteText(SaveLoadController::backupFileNameJson, Whole(false, true));
    // Read before the load runs, so it sees both files exactly as written above.
    SoundSwitches read = ReadSavedSoundSwitches();
    std::optional<UserData> loaded = SaveLoadController::LocalLoadJson();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(read.soundActive, loaded->soundActive);
    EXPECT_EQ(read.musicActive, loaded->musicActive);
}
}  // namespace
