// The save store: round trip, not-found start, and a save that was cut short or garbled never
// losing the player's progress.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/SaveLoadController.h"
#include "platform/core/Storage.h"
#include "tests/data/DataTestSupport.h"
#include "tests/support/EngineTest.h"

namespace {
class SaveLoadTest : public EngineTest {
protected:
    std::string Read(const std::string& file) { return Storage::ReadText(file).value_or("<missing>"); }
    void Write(const std::string& file, const std::string& text) { Storage::WriteText(file, text); }
    std::vector<std::string> Files() {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(dataDir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

void ExpectSameRecord(const UserData& a, const UserData& b) {
    ASSERT_EQ(a.worldData.size(), b.worldData.size());
    for (size_t i = 0; i < a.worldData.size(); ++i) EXPECT_EQ(*a.worldData[i], *b.worldData[i]) << i;
    ASSERT_EQ(a.listChars.size(), b.listChars.size());
    for (size_t i = 0; i < a.listChars.size(); ++i) EXPECT_EQ(*a.listChars[i], *b.listChars[i]) << i;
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
    EXPECT_EQ(Read("user.json.bak"), UserDataToText(a));
    EXPECT_EQ(SaveLoadController::LocalLoadJson()->coins, 99);
    EXPECT_EQ(Files(), (std::vector<std::string>{"user.json", "user.json.bak"}));
}

TEST_F(SaveLoadTest, FailedWriteLeavesTheSaveAsItWas) {
    UserData a = MakeFullRecord(), b = MakeFullRecord();
    b.coins = 1;
    SaveLoadController::LocalSaveJson(a);
    for (Storage::Step step : {Storage::Step::Open, Storage::Step::Write, Storage::Step::Rename}) {
        Storage::SetFaultInjector([step](Storage::Step s, const std::string&) { return s == step; });
        EXPECT_THROW(SaveLoadController::LocalSaveJson(b), StorageError);
        Storage::SetFaultInjector(nullptr);
        EXPECT_EQ(Read("user.json"), UserDataToText(a)) << int(step);
    }
    EXPECT_EQ(SaveLoadController::LocalLoadJson()->coins, a.coins);
}

// Each case lays out user.json and user.json.bak, then loads.
TEST_F(SaveLoadTest, DamagedSavesAreKeptAsideAndTheBackupIsUsed) {
    UserData good = MakeFullRecord();
    const std::string goodText = UserDataToText(good);
    const std::string cutShort = goodText.substr(0, goodText.size() / 2);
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
        for (auto& f : Files()) Storage::Remove(f);
        Log::ClearCapture();
        if (c.main) Write("user.json", *c.main);
        if (c.backup) Write("user.json.bak", *c.backup);
        std::optional<UserData> loaded = SaveLoadController::LocalLoadJson();
        ASSERT_EQ(loaded.has_value(), c.loads);
        if (loaded) ExpectSameRecord(good, *loaded);
        EXPECT_EQ(Files(), c.filesAfter);
        if (c.main && c.main != goodText) {
            EXPECT_EQ(Read("user.json.corrupt-1"), *c.main);  // kept byte for byte
            EXPECT_EQ(CountLogged("user.json is damaged"), 1u);
        }
    }
}

TEST_F(SaveLoadTest, DamagedFilesNeverOverwriteEarlierOnesAndSavingGoesOn) {
    Write("user.json", "{\"coins\":");
    EXPECT_FALSE(SaveLoadController::LocalLoadJson().has_value());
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
    SaveLoadController::LocalSaveJson(b);
    EXPECT_EQ(Read("user.json"), UserDataToText(b));
    EXPECT_EQ(Read("user.json.bak"), UserDataToText(a));
    EXPECT_EQ(Read("user.json.corrupt-3"), "garbage");
}

TEST_F(SaveLoadTest, MissingKeysAreNotDamage) {
    Write("user.json", R"({"coins":7,"completeTutor":true})");
    std::optional<UserData> u = SaveLoadController::LocalLoadJson();
    ASSERT_TRUE(u.has_value());
    EXPECT_EQ(u->coins, 7);
    EXPECT_TRUE(u->completeTutor);
    EXPECT_EQ(u->minLevel, 10);
    EXPECT_TRUE(u->soundActive && u->musicActive);
    EXPECT_TRUE(u->worldData.empty());
    EXPECT_TRUE(Storage::Exists("user.json"));
}
}  // namespace
