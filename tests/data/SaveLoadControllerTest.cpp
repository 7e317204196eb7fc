// The save store: round trip, not-found start, and a save that was cut short or garbled never
// losing the player's progress.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <functional>

#include "data/SaveLoadController.h"
#include "platform/core/Storage.h"
#include "platform/services/Toast.h"
#include "tests/data/DataTestSupport.h"
#include "tests/support/EngineTest.h"

namespace {
class SaveLoadTest : public EngineTest {
protected:
    std::string Read(const std::string& file) { return Storage::ReadText(file).value_or("<missing>"); }
    void Write(const std::string& file, const std::string& text) { Storage::WriteText(file, text); }
    std::vector<std::string> Files() {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(Storage::Root()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    /// Lays out user.json and user.json.bak (nothing: left out) in an empty folder and loads.
    std::optional<UserData> LoadFrom(const std::optional<std::string>& main, const std::optional<std::string>& backup) {
        for (auto& f : Files()) Storage::Remove(f);
        Log::ClearCapture();
        if (main) Write("user.json", *main);
        if (backup) Write("user.json.bak", *backup);
        return SaveLoadController::LocalLoadJson();
    }
};

// Compares what the pointers lead to, not the pointers, since a loaded record has objects of its
// own. The ASSERT lines leave only this helper when they fail; the calling test carries on.
void ExpectSameRecord(const UserData& a, const UserData& b) {
    ASSERT_EQ(a.worldData.size(), b.worldData.size());
    for (size_t i = 0; i < a.worldData.size(); ++i) EXPECT_EQ(*a.worldData[i], *b.worldData[i]) << i;
    ASSERT_EQ(a.listChars.size(), b.listChars.size());
    for (size_t i = 0; i < a.listChars.size(); ++i) EXPECT_EQ(*a.listChars[i], *b.listChars[i]) << i;
    // Both records must have a chosen character or both must lack one. After that, testing one
    // side is enough before dereferencing the two.
    ASSERT_EQ(a.choosenChar == nullptr, b.choosenChar == nullptr);
    if (a.choosenChar) {
        EXPECT_EQ(*a.choosenChar, *b.choosenChar);
    }
    EXPECT_EQ(a.coins, b.coins);
    EXPECT_EQ(a.minLevel, b.minLevel);
    EXPECT_EQ(a.completeTutor, b.completeTutor);
    EXPECT_EQ(a.soundActive, b.soundActive);
    EXPECT_EQ(a.musicActive, b.musicActive);
}

TEST_F(SaveLoadTest, NoFileIsAFirstStartAndLogsTheName) {
    EXPECT_FALSE(SaveLoadController::LocalLoadJson().has_value());
    EXPECT_TRUE(Logged("file: user.json not found!"));
    EXPECT_EQ(SaveLoadController::savePath(), Storage::Root() + "/");
    EXPECT_EQ(SaveLoadController::baseFileNameJson, "user.json");
}

TEST_F(SaveLoadTest, FullRecordRoundTripsEveryField) {
    UserData u = MakeFullRecord();
    SaveLoadController::LocalSaveJson(u);
    // The file holds the text of UserDataToText and nothing more, which lets other tests lay out a
    // save by writing that text directly.
    EXPECT_EQ(Read("user.json"), UserDataToText(u));
    std::optional<UserData> back = SaveLoadController::LocalLoadJson();
    ASSERT_TRUE(back.has_value());
    ExpectSameRecord(u, *back);
    EXPECT_NE(back->choosenChar, back->listChars[1]);  // a copy with the same id
    EXPECT_EQ(back->choosenChar->id, 1);
}

TEST_F(SaveLoadTest, NewRecordKeepsMinLevelTen) {
    SaveLoadController::LocalSaveJson(UserData());
    EXPECT_NE(Read("user.json").find(R"("minLevel":10)"), std::string::npos);
    EXPECT_EQ(SaveLoadController::LocalLoadJson()->minLevel, 10);
}

TEST_F(SaveLoadTest, SecondSaveReplacesTheFirstAndKeepsItAsBackup) {
    UserData a = MakeFullRecord(), b = MakeFullRecord();
    b.coins = 99;
    SaveLoadController::LocalSaveJson(a);
    SaveLoadController::LocalSaveJson(b);
    EXPECT_EQ(Read("user.json"), UserDataToText(b));
    // The backup is one save behind: the second save keeps the first one's text there before b
    // takes its place in user.json.
    EXPECT_EQ(Read("user.json.bak"), UserDataToText(a));
    EXPECT_EQ(SaveLoadController::LocalLoadJson()->coins, 99);
    // Comparing the full list also shows that no temporary file stays behind after a normal save.
    EXPECT_EQ(Files(), (std::vector<std::string>{"user.json", "user.json.bak"}));
}

TEST_F(SaveLoadTest, FailedWriteLeavesTheSaveAsItWas) {
    UserData a = MakeFullRecord(), b = MakeFullRecord();
    b.coins = 1;
    SaveLoadController::LocalSaveJson(a);
    for (Storage::Step step : {Storage::Step::Open, Storage::Step::Write, Storage::Step::Rename}) {
        // The path is ignored, so the step is refused for whichever file the save touches, the
        // backup included.
        Storage::SetFaultInjector([step](Storage::Step s, const std::string&) { return s == step; });
        // The same failure is seen at two levels: WriteRecord lets the StorageError out, while
        // LocalSaveJson turns it into a false that the game can carry on from.
        EXPECT_THROW(SaveLoadController::WriteRecord(b), StorageError);
        EXPECT_FALSE(SaveLoadController::LocalSaveJson(b));  // the game's save: no throw, a false
        Storage::SetFaultInjector(nullptr);
        EXPECT_EQ(Read("user.json"), UserDataToText(a)) << int(step);
    }
    EXPECT_EQ(SaveLoadController::LocalLoadJson()->coins, a.coins);
}

// Each case lays out user.json and user.json.bak, then loads.
TEST_F(SaveLoadTest, DamagedSavesAreKeptAsideAndTheBackupIsUsed) {
    UserData good = MakeFullRecord();
    const std::string goodText = UserDataToText(good);
    // Half of the text leaves the outer object unclosed, so this sample fails already as JSON.
    const std::string cutShort = goodText.substr(0, goodText.size() / 2);
    // This one is well-formed JSON and parses; it is damaged only because coins is a string where
    // a number belongs.
    const std::string wrongTypes = R"({"coins":"lots","minLevel":10})";
    struct Case {
        const char* what;
        std::optional<std::string> main, backup;
        bool loads;  // a record comes back (it is then `good`)
        std::vector<std::string> filesAfter;
    };
    const Case cases[] = {
        {"cut short, good backup", cutShort, goodText, true, {"user.json.bak", "user.json.corrupt-1"}},
        {"cut short, no backup", cutShort, std::nullopt, false, {"user.json.corrupt-1"}},
        {"wrong types, good backup", wrongTypes, goodText, true, {"user.json.bak", "user.json.corrupt-1"}},
        {"empty file, good backup", std::string(), goodText, true, {"user.json.bak", "user.json.corrupt-1"}},
        {"both damaged", cutShort, wrongTypes, false, {"user.json.bak.corrupt-1", "user.json.corrupt-1"}},
        {"save stopped between its steps", std::nullopt, goodText, true, {"user.json.bak"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<UserData> loaded = LoadFrom(c.main, c.backup);
        ASSERT_EQ(loaded.has_value(), c.loads);
        if (loaded) ExpectSameRecord(good, *loaded);
        // The exact list shows that a damaged file is moved aside and not copied, and that loading
        // from the backup does not recreate user.json. That file comes back only with the next
        // save.
        EXPECT_EQ(Files(), c.filesAfter);
        // The case without a user.json has nothing to set aside, so these checks do not apply to
        // it.
        if (c.main && c.main != goodText) {
            EXPECT_EQ(Read("user.json.corrupt-1"), *c.main);  // kept byte for byte
            EXPECT_EQ(CountLogged("user.json is damaged"), 1u);
        }
    }
}

TEST_F(SaveLoadTest, DamagedFilesNeverOverwriteEarlierOnesAndSavingGoesOn) {
    Write("user.json", "{\"coins\":");
    EXPECT_FALSE(SaveLoadController::LocalLoadJson().has_value());
    // The second damaged save finds number 1 taken and gets number 2, so both fragments can still
    // be read afterwards.
    Write("user.json", "[broken");
    EXPECT_FALSE(SaveLoadController::LocalLoadJson().has_value());
    EXPECT_EQ(Read("user.json.corrupt-1"), "{\"coins\":");
    EXPECT_EQ(Read("user.json.corrupt-2"), "[broken");
    // After a load from the backup, the next save writes user.json and leaves the backup sound.
    UserData a = MakeFullRecord();
    Write("user.json.bak", UserDataToText(a));
    Write("user.json", "garbage");
    ASSERT_TRUE(SaveLoadController::LocalLoadJson().has_value());
    UserData b = a;
    b.coins = 5;
    // Loading moved the garbage aside, so there is no user.json to copy when this save starts. The
    // backup therefore keeps the text of a, and the damaged bytes never reach it.
    SaveLoadController::LocalSaveJson(b);
    EXPECT_EQ(Read("user.json"), UserDataToText(b));
    EXPECT_EQ(Read("user.json.bak"), UserDataToText(a));
    EXPECT_EQ(Read("user.json.corrupt-3"), "garbage");
}

// A flipped bit in a key name ("coins" -> "coinr") must not lose the value: every key of the
// record, of each world and of each character, misspelt in user.json, brings the backup back.
TEST_F(SaveLoadTest, AMissingKeyIsDamageWhileTheBackupHoldsIt) {
    const UserData good = MakeFullRecord();
    const std::string goodText = UserDataToText(good);
    std::vector<size_t> keyEnds;  // the closing quote of each key
    // A quote directly followed by a colon ends a key, while the closing quote of a value is
    // followed by a comma or a bracket. The search relies on the saved text having no space before
    // the colon.
    for (size_t at = goodText.find("\":"); at != std::string::npos; at = goodText.find("\":", at + 1))
        keyEnds.push_back(at);
    // The sum is 8 + 18 + 20 = 46 keys. A field added to a record, world or character changes it,
    // so this line must then be updated along with the field.
    ASSERT_EQ(keyEnds.size(), 8u + 2 * 9u + 4 * 5u);  // the record, two worlds, three characters + the chosen one
    for (size_t end : keyEnds) {
        std::string damaged = goodText;
        // Flips the lowest bit of the key's last letter, so "coins" (s is 0x73) becomes "coinr"
        // (0x72) and "id" becomes "ie". The result is still a letter, so the JSON stays
        // well-formed and only the key is lost.
        damaged[end - 1] = char(damaged[end - 1] ^ 0x01);
        // Names the failing case by its misspelt key: the text from the opening quote, found by
        // searching back from the key's last letter, through the closing quote.
        SCOPED_TRACE(damaged.substr(goodText.rfind('"', end - 1), end - goodText.rfind('"', end - 1) + 1));
        std::optional<UserData> loaded = LoadFrom(damaged, goodText);
        ASSERT_TRUE(loaded.has_value());
        ExpectSameRecord(good, *loaded);
        EXPECT_EQ(Read("user.json.corrupt-1"), damaged);
        EXPECT_TRUE(Logged("user.json is damaged (missing key "));
        // The session's saves keep the backup's values in both files.
        EXPECT_TRUE(SaveLoadController::LocalSaveJson(*loaded));
        EXPECT_EQ(Read("user.json"), goodText);
        EXPECT_EQ(Read("user.json.bak"), goodText);
    }
}

// A record of an older game lacks keys in every copy: those take their construction values.
TEST_F(SaveLoadTest, KeysThatNoCopyHoldsTakeTheirFirstValues) {
    // Valid JSON that lacks minLevel, soundActive and musicActive. Unlike in the test above, no
    // copy has these keys, so their absence counts as age and not as damage.
    const std::string older = R"({"worldData":[],"coins":7,"listChars":[],"choosenChar":null,"completeTutor":true})";
    struct Case {
        const char* what;
        std::optional<std::string> main, backup;
        std::vector<std::string> filesAfter;
    };
    // A save that lacks keys sends the load to the backup to look for them. That is why the
    // damaged backup is set aside in the third case even though user.json itself is the one
    // loaded.
    const Case cases[] = {
        {"no backup", older, std::nullopt, {"user.json"}},
        {"an older backup", older, older, {"user.json", "user.json.bak"}},
        {"a damaged backup", older, std::string("[broken"), {"user.json", "user.json.bak.corrupt-1"}},
        {"only the backup, older", std::string("[broken"), older, {"user.json.bak", "user.json.corrupt-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<UserData> u = LoadFrom(c.main, c.backup);
        ASSERT_TRUE(u.has_value());
        EXPECT_EQ(u->coins, 7);
        EXPECT_TRUE(u->completeTutor);
        // The text above does not contain this 10, nor the two sound settings checked next; they
        // are what a newly constructed UserData starts with.
        EXPECT_EQ(u->minLevel, 10);
        EXPECT_TRUE(u->soundActive && u->musicActive);
        EXPECT_EQ(Files(), c.filesAfter);
        EXPECT_TRUE(Logged("without some keys (missing key minLevel, soundActive, musicActive)"));
    }
}

TEST_F(SaveLoadTest, ValuesOutOfRangeAreRepairedOnLoadWithALogLine) {
    struct Case {
        const char* what;
        std::function<void(UserData&)> damage, expect;
        const char* logged;
    };
    const Case cases[] = {
        {"coins below 0", [](UserData& u) { u.coins = -5; }, [](UserData& u) { u.coins = 0; }, "coins was -5"},
        {"progress 0", [](UserData& u) { u.worldData[0]->progress = 0; },
         [](UserData& u) { u.worldData[0]->progress = 1; }, "world 1 progress was 0"},
        {"progress far past the world", [](UserData& u) { u.worldData[0]->progress = 2147483647; },
         [](UserData& u) { u.worldData[0]->progress = 101; }, "world 1 progress was 2147483647"},
        {"generated level 0", [](UserData& u) { u.worldData[1]->generatedLevel = 0; },
         [](UserData& u) { u.worldData[1]->generatedLevel = 1; }, "world 2 generatedLevel was 0"},
        {"generated level past the world", [](UserData& u) { u.worldData[1]->generatedLevel = 2147483647; },
         [](UserData& u) { u.worldData[1]->generatedLevel = 150; }, "world 2 generatedLevel was 2147483647"},
        // A world's shape comes from the shipped world of that id, and never takes progress back.
        {"level count below 0", [](UserData& u) { u.worldData[1]->levelCount = -4; },
         [](UserData& u) { u.worldData[1]->levelCount = 120; },
         "world 2 levelCount was -4, out of range: set to 120 (the shipped world's)"},
        {"level count 0 in a world played to level 7", [](UserData& u) { u.worldData[0]->levelCount = 0; },
         [](UserData&) {}, "world 1 levelCount was 0, out of range: set to 100 (the shipped world's)"},
        {"level count of the int range", [](UserData& u) { u.worldData[1]->levelCount = 2147483647; },
         [](UserData& u) { u.worldData[1]->levelCount = 120; }, "world 2 levelCount was 2147483647"},
        {"a world the game does not ship, its level count 0, at progress 14",
         [](UserData& u) {
             u.worldData[0]->id = 9;
             u.worldData[0]->progress = 14;
             u.worldData[0]->levelCount = 0;
         },
         [](UserData& u) {
             u.worldData[0]->id = 9;
             u.worldData[0]->progress = 14;
             u.worldData[0]->levelCount = 13;
         },
         "world 9 levelCount was 0, out of range: set to 13"},
        {"a price beyond any", [](UserData& u) { u.worldData[1]->price = 50000; },
         [](UserData& u) { u.worldData[1]->price = 1; }, "world 2 price was 50000, out of range: set to 1"},
        {"no unlock type", [](UserData& u) { u.worldData[1]->unlockType = ""; }, [](UserData&) {},
         "world 2 unlockType was , out of range: set to ad"},
        {"no mode", [](UserData& u) { u.worldData[1]->mode = ""; },
         [](UserData& u) { u.worldData[1]->mode = "normal"; }, "world 2 mode was , out of range: set to normal"},
        {"a character price below 0", [](UserData& u) { u.listChars[2]->price = -300; },
         [](UserData& u) { u.listChars[2]->price = 0; }, "character 2 price was -300"},
        {"a chosen character that does not exist",
         [](UserData& u) {
             u.choosenChar = std::make_shared<CharData>(*u.choosenChar);
             u.choosenChar->id = 9;
         },
         [](UserData& u) { u.choosenChar = std::make_shared<CharData>(*u.listChars[0]); },
         "the chosen character 9 is not one of the characters: set to 0"},
        {"no chosen character", [](UserData& u) { u.choosenChar = nullptr; },
         [](UserData& u) { u.choosenChar = std::make_shared<CharData>(*u.listChars[0]); },
         "the chosen character (none) is not one of the characters: set to 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::ClearCapture();
        UserData damaged = MakeFullRecord(), expected = MakeFullRecord();
        c.damage(damaged);
        c.expect(expected);
        Write("user.json", UserDataToText(damaged));
        std::optional<UserData> loaded = SaveLoadController::LocalLoadJson();
        ASSERT_TRUE(loaded.has_value());
        ExpectSameRecord(expected, *loaded);
        EXPECT_TRUE(Logged(c.logged));
        EXPECT_FALSE(Storage::Exists("user.json.corrupt-1"));  // repaired, not damaged
    }
    // Sound values are left alone, a finished world's progress (levelCount + 1) among them.
    UserData finished = MakeFullRecord();
    finished.worldData[0]->progress = 101;
    finished.worldData[0]->generatedLevel = 100;
    Write("user.json", UserDataToText(finished));
    Log::ClearCapture();
    ExpectSameRecord(finished, *SaveLoadController::LocalLoadJson());
    EXPECT_FALSE(Logged("player record: "));
}

// user.json (or its backup) is something that cannot be read as a file.
enum class Blocker { Folder, SymlinkLoop, NoPermission };
// Puts something unreadable in the place of `file`. The `dir` passed in must be the current
// storage root, because the NoPermission case writes through Storage but changes the rights
// through the path built here.
void Block(const std::string& dir, const std::string& file, Blocker how) {
    namespace fs = std::filesystem;
    const fs::path p = fs::path(dir) / file;
    switch (how) {
        case Blocker::Folder: fs::create_directories(p / "inside"); break;
        // A link that points to itself never resolves, so opening it fails although the name
        // exists in the folder.
        case Blocker::SymlinkLoop: fs::create_symlink(p, p); break;
        case Blocker::NoPermission:
            // The content is a sound record on purpose: only the missing permission may keep it
            // from being loaded.
            Storage::WriteText(file, UserDataToText(MakeFullRecord()));
            fs::permissions(p, fs::perms::none);
            break;
    }
}

// A folder or a link loop where user.json belongs holds no text: it is set aside like damage.
TEST_F(SaveLoadTest, ASaveThatIsNotAFileFallsBackToTheBackupAndIsKeptAside) {
    const UserData good = MakeFullRecord();
    for (Blocker how : {Blocker::Folder, Blocker::SymlinkLoop}) {
        SCOPED_TRACE(int(how));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        Log::ClearCapture();
        Block(dataDir, "user.json", how);
        Write("user.json.bak", UserDataToText(good));
        std::optional<UserData> loaded = SaveLoadController::LocalLoadJson();
        ASSERT_TRUE(loaded.has_value());
        ExpectSameRecord(good, *loaded);
        EXPECT_TRUE(Logged("user.json cannot be read"));
        const auto aside = std::filesystem::path(dataDir) / "user.json.corrupt-1";
        EXPECT_TRUE(std::filesystem::is_symlink(aside) || std::filesystem::exists(aside));
        // Out of the way, so the session saves as usual.
        EXPECT_FALSE(SaveLoadController::SavingOff());
        UserData won = good;
        won.worldData[0]->progress = 8;
        EXPECT_TRUE(SaveLoadController::LocalSaveJson(won));
        EXPECT_EQ(SaveLoadController::LocalLoadJson()->worldData[0]->progress, 8);
    }
}

// A read that fails for a reason of the disk or the access is tried again; a file that still
// cannot be read is not damaged: it is neither set aside nor written over, the newest copy that
// can be read is played, and the player is told that progress cannot be saved.
TEST_F(SaveLoadTest, AReadThatFailsIsTriedAgainAndAnUnreadableSaveIsNeverSetAsideOrOverwritten) {
    UserData newer = MakeFullRecord(), older = MakeFullRecord();
    newer.worldData[0]->progress = 8;
    older.worldData[0]->progress = 7;
    const std::string newerText = UserDataToText(newer), olderText = UserDataToText(older);
    struct Case {
        const char* what;
        Storage::Step step;
        int error, failures;  // failures: -1, every try
        bool readable;        // user.json is read in the end
    };
    const Case cases[] = {
        {"open fails once with EIO", Storage::Step::ReadOpen, EIO, 1, true},
        {"open fails once with EACCES", Storage::Step::ReadOpen, EACCES, 1, true},
        {"a read fails three times with EIO", Storage::Step::Read, EIO, 3, true},
        {"open keeps failing with EIO", Storage::Step::ReadOpen, EIO, -1, false},
        {"open keeps failing with EACCES", Storage::Step::ReadOpen, EACCES, -1, false},
        {"a read keeps failing with EIO", Storage::Step::Read, EIO, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Storage::SetRoot(dataDir + "/" + std::to_string(&c - cases));  // a directory of its own
        Write("user.json", newerText);
        Write("user.json.bak", olderText);
        Log::ClearCapture();
        std::optional<UserData> loaded;
        {
            FaultPlan faults({{c.step, "/user.json", 1, c.failures, c.error}});
            loaded = SaveLoadController::LocalLoadJson();
            // Four tries at most; the try that reads makes two reads (the text, then its end).
            const int good = c.step == Storage::Step::Read ? 2 : 1;
            EXPECT_EQ(faults.Calls(), c.readable ? c.failures + good : 4) << "tried again, a few times";
        }
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(loaded->worldData[0]->progress, c.readable ? 8 : 7);
        EXPECT_EQ(Files(), (std::vector<std::string>{"user.json", "user.json.bak"})) << "nothing renamed";
        EXPECT_EQ(SaveLoadController::SavingOff(), !c.readable);
        if (c.readable) continue;
        EXPECT_TRUE(Logged("user.json cannot be read"));
        EXPECT_EQ(SaveLoadController::SavingOffToast(), SaveLoadController::TOAST_CANNOT_READ);
        // The session's saves never write over the file that could not be read, nor its backup.
        EXPECT_FALSE(SaveLoadController::LocalSaveJson(*loaded));
        EXPECT_EQ(Read("user.json"), newerText);
        EXPECT_EQ(Read("user.json.bak"), olderText);
    }
}

// Both copies lack a key, each a different one: every key comes from the newest copy that holds
// it, each damaged copy is kept, and the whole record is on disk again at once.
TEST_F(SaveLoadTest, EachKeyComesFromTheNewestCopyThatHoldsIt) {
    UserData newer = MakeFullRecord(), older = MakeFullRecord();
    newer.coins = 415;
    newer.worldData[0]->progress = 14;
    newer.listChars[2]->unlockedStatus = true;
    older.coins = 71;
    older.worldData[0]->progress = 3;
    older.worldData[1]->worldName = "Beta (older)";
    // Where each key is taken out: the text of the record without it.
    struct Key {
        const char* name;
        std::function<void(Json&)> remove;
    };
    const Key keys[] = {
        {"coins", [](Json& j) { j.erase("coins"); }},
        {"listChars", [](Json& j) { j.erase("listChars"); }},
        {"worldData", [](Json& j) { j.erase("worldData"); }},
        {"worldData[0].progress", [](Json& j) { j["worldData"][0].erase("progress"); }},
    };
    auto without = [](const UserData& u, const Key* k) {
        Json j = ToJson(u);
        if (k) k->remove(j);
        return DumpJson(j);
    };
    for (const Key* inMain : {&keys[0], &keys[1], &keys[2], &keys[3]}) {
        for (const Key* inBackup : {&keys[0], &keys[1], &keys[2], &keys[3], static_cast<const Key*>(nullptr)}) {
            SCOPED_TRACE(std::string("user.json lacks ") + inMain->name + ", user.json.bak lacks " +
                         (inBackup ? inBackup->name : "nothing"));
            const std::string mainText = without(newer, inMain), backupText = without(older, inBackup);
            std::optional<UserData> u = LoadFrom(mainText, backupText);
            ASSERT_TRUE(u.has_value());
            const std::string lacksMain = inMain->name, lacksBackup = inBackup ? inBackup->name : "";
            auto from = [&](const std::string& key) -> const UserData* {
                if (lacksMain != key) return &newer;
                return lacksBackup != key ? &older : nullptr;  // nullptr: no copy holds it
            };
            const UserData* coins = from("coins");
            EXPECT_EQ(u->coins, coins ? coins->coins : 0);
            const UserData* chars = from("listChars");
            ASSERT_EQ(u->listChars.size(), chars ? chars->listChars.size() : 0u);
            for (size_t i = 0; chars && i < chars->listChars.size(); ++i)
                EXPECT_EQ(*u->listChars[i], *chars->listChars[i]);
            const UserData* worlds = from("worldData");
            ASSERT_EQ(u->worldData.size(), worlds ? worlds->worldData.size() : 0u);
            if (worlds) {
                EXPECT_EQ(u->worldData[1]->worldName, worlds->worldData[1]->worldName);
                // The progress of world 1: from the newest copy whose world 1 holds it.
                int progress = 1;
                if (lacksMain != "worldData" && lacksMain != "worldData[0].progress")
                    progress = 14;
                else if (lacksBackup != "worldData" && lacksBackup != "worldData[0].progress")
                    progress = 3;
                EXPECT_EQ(u->worldData[0]->progress, progress);
            }
            // Nothing is lost on disk. When the backup held a key that user.json lacks, the damaged
            // user.json is kept byte for byte (and the backup too, when it is damaged its own way),
            // and the whole record is in user.json at once. Otherwise (both lack the same key: a
            // record of an older game) the files stay as they are.
            const bool filled =
                lacksBackup != lacksMain && !(lacksMain == "worldData[0].progress" && lacksBackup == "worldData");
            if (filled) {
                EXPECT_EQ(Read("user.json.corrupt-1"), mainText);
                EXPECT_EQ(Read("user.json.bak.corrupt-1"), inBackup ? backupText : "<missing>");
                EXPECT_EQ(Read("user.json"), UserDataToText(*u));
                EXPECT_TRUE(Logged(lacksMain + " taken from user.json.bak, every other key from user.json"));
                ASSERT_TRUE(SaveLoadController::LocalLoadJson().has_value());
                EXPECT_EQ(UserDataToText(*SaveLoadController::LocalLoadJson()), UserDataToText(*u));
            } else {
                // A backup that lacks a key user.json holds is damaged its own way: set aside.
                const bool backupDamaged = inBackup && lacksBackup != lacksMain;
                EXPECT_EQ(Files(),
                          (std::vector<std::string>{"user.json",
                                                    backupDamaged ? "user.json.bak.corrupt-1" : "user.json.bak"}));
            }
        }
    }
}

TEST_F(SaveLoadTest, WhenNoCopyCanBeReadTheRecordStaysInMemoryAndNothingIsOverwritten) {
    struct Case {
        const char* what;
        bool mainBlocked;
        std::optional<std::string> backup;  // written when the backup is not blocked
        bool backupBlocked;
    };
    const Case cases[] = {
        {"a folder, no backup", true, std::nullopt, false},
        {"a folder, a damaged backup", true, std::string("[cut"), false},
        {"both folders", true, std::nullopt, true},
        {"a sound-looking save, the backup a folder, the save damaged", false, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        Storage::SetRoot(dataDir + "/" + std::to_string(&c - cases));  // a directory of its own
        const std::string dir = Storage::Root();
        Log::ClearCapture();
        if (c.mainBlocked)
            Block(dir, "user.json", Blocker::Folder);
        else
            Write("user.json", "{\"coins\":");
        if (c.backupBlocked)
            Block(dir, "user.json.bak", Blocker::Folder);
        else if (c.backup)
            Write("user.json.bak", *c.backup);
        EXPECT_FALSE(SaveLoadController::LocalLoadJson().has_value());
        EXPECT_TRUE(SaveLoadController::SavingOff());
        EXPECT_TRUE(Logged("progress cannot be saved: no copy of the player record can be read"));
        EXPECT_FALSE(SaveLoadController::LocalSaveJson(MakeFullRecord()));
        if (c.mainBlocked) {
            EXPECT_TRUE(std::filesystem::is_directory(dir + "/user.json/inside"));
        }
        if (c.backupBlocked) {
            EXPECT_TRUE(std::filesystem::is_directory(dir + "/user.json.bak/inside"));
        }
    }
    // A new data directory starts with saving on.
    Storage::SetRoot(dataDir + "/fresh");
    EXPECT_FALSE(SaveLoadController::SavingOff());
    EXPECT_TRUE(SaveLoadController::LocalSaveJson(MakeFullRecord()));
}

TEST_F(SaveLoadTest, ABackupThatCannotBeReplacedDoesNotStopTheSave) {
    Block(dataDir, "user.json.bak", Blocker::Folder);
    // Three saves in a row meet the same blocked backup. Each must reach user.json, while the
    // warning is counted once after the loop and not once per save.
    for (int won = 2; won <= 4; ++won) {
        UserData u = MakeFullRecord();
        u.worldData[0]->progress = won;
        EXPECT_TRUE(SaveLoadController::LocalSaveJson(u)) << won;
        EXPECT_EQ(Read("user.json"), UserDataToText(u));
    }
    EXPECT_EQ(CountLogged("the backup user.json.bak cannot be replaced"), 1u);
    EXPECT_EQ(SaveLoadController::LocalLoadJson()->worldData[0]->progress, 4);
    // Once the backup can be written again, it is kept again (and a later failure logged again).
    std::filesystem::remove_all(dataDir + "/user.json.bak");
    EXPECT_TRUE(SaveLoadController::LocalSaveJson(MakeFullRecord()));
    EXPECT_TRUE(SaveLoadController::LocalSaveJson(MakeFullRecord()));
    EXPECT_TRUE(Storage::Exists("user.json.bak"));
}

TEST_F(SaveLoadTest, AFullDiskToastsOnceAndSavingResumesWhenThereIsRoom) {
    UserData a = MakeFullRecord(), b = MakeFullRecord();
    b.coins = 4321;
    SaveLoadController::LocalSaveJson(a);
    Storage::SetFaultInjector([](Storage::Step s, const std::string&) { return s == Storage::Step::Write; });
    EXPECT_FALSE(SaveLoadController::LocalSaveJson(b));
    EXPECT_TRUE(SaveLoadController::SavePending());
    EXPECT_EQ(Toast::CurrentText(), SaveLoadController::TOAST_STORAGE_FULL);
    StepSeconds(Toast::SECONDS + 0.5);
    ASSERT_FALSE(Toast::IsShowing());
    EXPECT_FALSE(SaveLoadController::LocalSaveJson(b));
    EXPECT_FALSE(Toast::IsShowing()) << "told once, not at every save point";
    EXPECT_EQ(Read("user.json"), UserDataToText(a));

    Storage::SetFaultInjector(nullptr);  // room again
    EXPECT_TRUE(SaveLoadController::LocalSaveJson(b));
    EXPECT_FALSE(SaveLoadController::SavePending());
    EXPECT_TRUE(Logged("the player record is saved again"));
    EXPECT_EQ(Read("user.json"), UserDataToText(b));
    // Level files that do not fit while the record is saved: told once, and not that progress
    // cannot be saved; told again only after a level file has been written since.
    StepSeconds(Toast::SECONDS + 0.5);
    for (int level = 40; level < 43; ++level) {
        SaveLoadController::ReportWriteFailure(StorageError(Format("cannot write level_{0}.json", level), ENOSPC));
        EXPECT_EQ(Toast::IsShowing(), level == 40) << level;
        EXPECT_EQ(Toast::CurrentText(), level == 40 ? SaveLoadController::TOAST_LEVELS_FULL : "") << level;
        EXPECT_TRUE(SaveLoadController::LocalSaveJson(b));
        EXPECT_FALSE(SaveLoadController::SavePending());
        StepSeconds(Toast::SECONDS + 0.5);
    }
    SaveLoadController::ReportWriteSuccess();
    SaveLoadController::ReportWriteFailure(StorageError("cannot write level_44.json", EIO));
    EXPECT_EQ(Toast::CurrentText(), SaveLoadController::TOAST_LEVELS_FAIL);
    StepSeconds(Toast::SECONDS + 0.5);
    // Another failure later is told again; one that is not a full disk says only that.
    Storage::SetFaultInjector([](Storage::Step s, const std::string&) { return s == Storage::Step::Open; });
    EXPECT_FALSE(SaveLoadController::LocalSaveJson(a));
    EXPECT_EQ(Toast::CurrentText(), SaveLoadController::TOAST_CANNOT_SAVE);
}

TEST_F(SaveLoadTest, NoDataDirectoryMeansNoSavingAndNoCrash) {
    Write("file", "x");
    // "file" is a regular file, so no directory can be made beneath it. The call throws and leaves
    // the root empty, which is the state the following checks depend on.
    EXPECT_THROW(Storage::SetRoot(dataDir + "/file/data"), StorageError);
    EXPECT_EQ(Storage::Root(), "");
    EXPECT_TRUE(SaveLoadController::SavingOff());
    EXPECT_FALSE(SaveLoadController::LocalLoadJson().has_value());
    EXPECT_FALSE(SaveLoadController::LocalSaveJson(MakeFullRecord()));
    // With an empty root, a bare file name would resolve against the process's working folder. The
    // relative path here looks in exactly that place.
    EXPECT_FALSE(std::filesystem::exists("user.json")) << "written in the working folder instead";
    // Puts the usable root back, since the failed call left it empty.
    Storage::SetRoot(dataDir);
}

// Nesting far deeper than any record: damaged (the backup is loaded), never a stack overflow.
TEST_F(SaveLoadTest, DeepNestingIsDamageNotACrash) {
    const std::string goodText = UserDataToText(MakeFullRecord());
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    std::string deepObjects;
    // Each turn opens one more object as the value of the key "a"; the line after the loop adds
    // the innermost value and the 100000 closing braces.
    for (int i = 0; i < 100000; ++i) deepObjects += "{\"a\":";
    deepObjects += "1" + std::string(100000, '}');
    // Three shapes of nesting: arrays under a key of the record, objects within objects, and 70000
    // opening brackets that are never closed. The last is cut short too, but the depth limit of 64
    // is passed long before its end, so it gives the same log line.
    for (const std::string& nested : {"{\"worldData\":" + deep + "}", deepObjects, deep.substr(0, 70000)}) {
        std::optional<UserData> loaded = LoadFrom(nested, goodText);
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(UserDataToText(*loaded), goodText);
        EXPECT_TRUE(Storage::Exists("user.json.corrupt-1"));
        EXPECT_TRUE(Logged("nested deeper than 64 levels"));
    }
}
}  // namespace
