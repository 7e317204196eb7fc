// The user data controller: first start from the shipped files over frames, start from a save,
// the operations on worlds, levels, characters and switches, and saving when the app pauses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/SaveLoadController.h"
#include "data/UserDataController.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Storage.h"
#include "platform/services/Toast.h"
#include "tests/data/DataTestSupport.h"
#include "tests/support/EngineTest.h"

namespace {
// Runs a live UserDataController against real files and checks both sides of each operation: the
// record in memory through GetUserData, and the record on disk through Saved. Tests start either
// from LoadSaved, which has a complete record at once, or from LoadDataFromLocal with no save,
// where the record fills over stepped frames. Pause state, the resources root and the storage
// fault injector are shared by the whole process, so whatever changes them has to put them back.
class UserDataControllerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        controller = GameObject::Create("UserDataController")->AddComponent<UserDataController>();
        controller->KeepAlive();
    }
    void TearDown() override {
        // The pause flag outlives a test, so it is cleared here even when a test stopped between
        // pausing and resuming.
        Application::SetPaused(false);
        EngineTest::TearDown();
    }
    /// A saved record on disk, loaded into the controller.
    void LoadSaved(const UserData& u) {
        // Writes first and loads second, so the controller takes its normal path for a start with
        // a save and user.json exists afterwards.
        SaveLoadController::LocalSaveJson(u);
        controller->LoadDataFromLocal(nullptr);
    }
    // Reads from storage rather than from the controller, so it shows only what was really saved.
    // With no readable record, value() throws and the test fails.
    UserData Saved() { return SaveLoadController::LocalLoadJson().value(); }
    UserDataController* controller = nullptr;
};

TEST_F(UserDataControllerTest, IsTheSingleInstance) {
    EXPECT_EQ(UserDataController::Instance, controller);
    EXPECT_TRUE(controller->gameObject()->keptAlive());
    // A template made by a later main screen does not take the place of the kept-alive one.
    GameObject* tmpl = GameObject::Create("Template");
    tmpl->SetActive(false);
    tmpl->AddComponent<UserDataController>();
    EXPECT_EQ(UserDataController::Instance, controller);
    GameObject::Destroy(controller->gameObject());
    // Destruction is given a frame to take effect before Instance is read again.
    Step(1);
    EXPECT_NE(UserDataController::Instance, controller);
}

// With the first controller gone, the active clone has to become the instance while its inactive
// template does not.
TEST_F(UserDataControllerTest, InstanceIsTheKeptAliveCopyOfATemplate) {
    GameObject::Destroy(controller->gameObject());
    Step(1);
    GameObject* tmpl = GameObject::Create("Template");
    tmpl->SetActive(false);
    tmpl->AddComponent<UserDataController>();
    GameObject* copy = GameObject::Clone(*tmpl);
    copy->SetActive(true);
    auto* made = copy->GetComponent<UserDataController>();
    made->KeepAlive();
    EXPECT_EQ(UserDataController::Instance, made);
}

TEST_F(UserDataControllerTest, FirstStartBuildsTheRecordFromShippedFilesOverFrames) {
    int calls = 0;
    controller->LoadDataFromLocal([&] { ++calls; });
    // Held as a reference across the frames, so the checks below watch this same record fill up.
    const UserData& u = controller->GetUserData();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(u.minLevel, 10);
    EXPECT_TRUE(u.soundActive && u.musicActive);
    EXPECT_EQ(u.coins, 0);
    EXPECT_FALSE(u.completeTutor);
    EXPECT_TRUE(u.worldData.empty());
    EXPECT_TRUE(u.listChars.empty());
    EXPECT_EQ(u.choosenChar, nullptr);

    // -1 means not seen yet. Each variable is set once, to the first frame where its condition
    // holds, and ten frames bound the wait.
    int worldsAt = -1, charsAt = -1, callbackAt = -1;
    for (int frame = 1; frame <= 10; ++frame) {
        Step(1);
        if (worldsAt < 0 && !u.worldData.empty()) worldsAt = frame;
        if (charsAt < 0 && !u.listChars.empty()) charsAt = frame;
        if (callbackAt < 0 && calls > 0) {
            callbackAt = frame;
            EXPECT_FALSE(u.listChars.empty());  // the callback sees a complete record
        }
    }
    EXPECT_GE(worldsAt, 1);
    // Characters must arrive at least one frame after the worlds, while the callback may share
    // their frame: 1, 2, 2 passes and 1, 1, 1 does not.
    EXPECT_GE(charsAt, worldsAt + 1);
    EXPECT_GE(callbackAt, charsAt);
    EXPECT_EQ(calls, 1);

    // File order, the first character chosen (the very entry), nothing written yet.
    Json worlds = ParseJson(Resources::LoadText("DefaultData").value(), "DefaultData.json");
    ASSERT_EQ(u.worldData.size(), worlds.size());
    for (size_t i = 0; i < worlds.size(); ++i) EXPECT_EQ(u.worldData[i]->id, worlds[i]["id"].get<int>());
    Json chars = ParseJson(Resources::LoadText("Characters").value(), "Characters.json");
    ASSERT_EQ(u.listChars.size(), chars.size());
    for (size_t i = 0; i < chars.size(); ++i) EXPECT_EQ(u.listChars[i]->charName, chars[i]["charName"]);
    // Compares pointers: the chosen character is the list's own entry, not an equal copy, so a
    // change through one shows in the other.
    EXPECT_EQ(u.choosenChar, u.listChars[0]);
    EXPECT_TRUE(Logged(Format("userData.listChars {0}", chars.size())));
    EXPECT_FALSE(Storage::Exists("user.json"));
    EXPECT_FALSE(Logged("load userdata from saved"));

    // The first save point writes the whole record.
    controller->SetTutorStatus(true);
    EXPECT_EQ(Saved().worldData.size(), worlds.size());
}

// Unlike the first start, no Step is needed between the load and the check of the callback.
TEST_F(UserDataControllerTest, StartWithASaveRunsTheCallbackBeforeReturning) {
    UserData u = MakeFullRecord();
    SaveLoadController::LocalSaveJson(u);
    bool called = false;
    controller->LoadDataFromLocal([&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_TRUE(Logged("load userdata from saved"));
    EXPECT_EQ(controller->GetUserData().coins, u.coins);
    // The saved record has two worlds and the shipped file at least four, so a merge would show in
    // the count.
    EXPECT_EQ(controller->GetUserData().worldData.size(), 2u);
    // Nothing from the shipped files is merged in, even frames later.
    Step(5);
    EXPECT_EQ(controller->GetUserData().worldData.size(), 2u);
}

TEST_F(UserDataControllerTest, ReloadDropsUnsavedCoinsAndTheLoadedWorldStaysValid) {
    LoadSaved(MakeFullRecord());
    // Besides returning the entry, this makes it the loaded world, which the checks after the
    // reload rely on.
    std::shared_ptr<WorldData> opened = controller->GetWorldDataBy(1);
    ASSERT_NE(opened, nullptr);
    Event<> scored;
    controller->SubscribeScore(scored);
    scored.Invoke();
    EXPECT_EQ(controller->GetUserData().coins, 1235);
    controller->LoadDataFromLocal(nullptr);  // the next main screen
    // The pickup raised 1234 to 1235 in memory only, so reading the file again brings back 1234.
    EXPECT_EQ(controller->GetUserData().coins, 1234);
    // The loaded world still points at the old record's entry, which is alive.
    ASSERT_NE(controller->currentLoadedData.loadedWorldData, nullptr);
    EXPECT_EQ(controller->currentLoadedData.loadedWorldData->worldName, "Alpha");
    // The reload builds new entries. The shared pointer keeps the old one alive, so a change made
    // through it no longer reaches the current record.
    EXPECT_NE(controller->currentLoadedData.loadedWorldData, controller->GetUserData().worldData[0]);
}

TEST_F(UserDataControllerTest, ScoreCountsOneCoinPerPickupAndDoesNotSave) {
    controller->LoadDataFromLocal(nullptr);
    Step(5);
    Event<> scored;
    controller->SubscribeScore(scored);
    controller->SubscribeScore(scored);  // a second subscription for the same event adds nothing
    scored.Invoke();
    scored.Invoke();
    // Two pickups give 2; had the second subscription counted, they would give 4.
    EXPECT_EQ(controller->GetUserData().coins, 2);
    EXPECT_FALSE(Storage::Exists("user.json"));
}

TEST_F(UserDataControllerTest, GetWorldDataByAndProgressToLoaded) {
    LoadSaved(MakeFullRecord());
    std::shared_ptr<WorldData> w = controller->GetWorldDataBy(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w, controller->GetUserData().worldData[0]);  // the record's own entry
    EXPECT_EQ(controller->currentLoadedData.loadedWorldData, w);
    // An unknown id gives null instead of throwing, and must not clear the world loaded before.
    EXPECT_EQ(controller->GetWorldDataBy(42), nullptr);
    EXPECT_EQ(controller->currentLoadedData.loadedWorldData, w);  // unchanged
    controller->SetProgressToLoaded();
    EXPECT_EQ(controller->currentLoadedData.loadedLevel, 7);
    controller->SetMinLevelUserData(12);
    // The value lands in the generatedLevel of the loaded world, which is the record's own entry.
    EXPECT_EQ(controller->GetUserData().worldData[0]->generatedLevel, 12);
    EXPECT_FALSE(Logged("exception"));
}

// Winning always moves loadedLevel on by one, but progress follows only when the level won equals
// it. With progress 5, winning level 3 loads level 4 and leaves progress at 5.
TEST_F(UserDataControllerTest, IncreaseLevelMovesProgressOnlyForTheCurrentLevel) {
    struct Case {
        int progress, levelCount, won;
        int loadedAfter, progressAfter;
    };
    const Case cases[] = {
        {5, 100, 5, 6, 6},          // the current level
        {5, 100, 3, 4, 5},          // an earlier level
        {100, 100, 100, 101, 101},  // the last level: not capped
        {1, 100, 1, 2, 2},
    };
    UserData u;
    u.worldData = {MakeWorld(1, "W", true, 1, 100, 0)};
    LoadSaved(u);
    // LoadSaved has just written the record, so the file and its backup are removed; otherwise the
    // last check could not tell whether IncreaseLevel saves.
    Storage::Remove("user.json");
    Storage::Remove("user.json.bak");
    for (const Case& c : cases) {
        auto w = controller->GetWorldDataBy(1);
        // w is the record's own entry, so each case can be set up in place without a reload.
        w->progress = c.progress;
        w->levelCount = c.levelCount;
        controller->currentLoadedData.loadedLevel = c.won;
        controller->IncreaseLevel();
        EXPECT_EQ(controller->currentLoadedData.loadedLevel, c.loadedAfter) << c.progress << "/" << c.won;
        EXPECT_EQ(w->progress, c.progressAfter) << c.progress << "/" << c.won;
        // The log pairs the progress before the win with the level loaded after it: the first case
        // gives "5 - 6", the second "5 - 4".
        EXPECT_TRUE(Logged(Format("{0} - {1}", c.progress, c.loadedAfter)));
    }
    EXPECT_FALSE(Storage::Exists("user.json"));  // saved later, by the level controller
}

TEST_F(UserDataControllerTest, UnlockCharPaysAndSaves) {
    UserData u = MakeFullRecord();
    u.coins = 500;
    LoadSaved(u);
    EXPECT_TRUE(controller->CanBuyThisChar(*controller->GetUnlockedCharData(2)));
    controller->UnlockChar(2);
    // Character 2 costs 300, so 500 coins leave 200.
    EXPECT_EQ(controller->GetUserData().coins, 200);
    EXPECT_TRUE(controller->GetUserData().listChars[2]->unlockedStatus);
    UserData saved = Saved();
    EXPECT_EQ(saved.coins, 200);
    EXPECT_TRUE(saved.listChars[2]->unlockedStatus);
    // Tests the boundary with 200 coins left: a price of 201 is too much, while exactly 200 can be
    // paid.
    EXPECT_FALSE(controller->CanBuyThisChar(CharData{3, "Rich", false, 201, "#000000"}));
    EXPECT_TRUE(controller->CanBuyThisChar(CharData{3, "Even", false, 200, "#000000"}));
    EXPECT_EQ(controller->GetUnlockedCharData(9), nullptr);
    // The record's characters sit at 0 to 2, so 3 is the first index past the end. Both bad
    // indexes throw rather than return quietly.
    EXPECT_THROW(controller->UnlockChar(3), std::out_of_range);
    EXPECT_THROW(controller->UnlockChar(-1), std::out_of_range);
}

TEST_F(UserDataControllerTest, SetCharIdChoosesTheEntryAndSaves) {
    LoadSaved(MakeFullRecord());
    std::shared_ptr<CharData> c = controller->GetUnlockedCharData(2);
    controller->SetCharId(c);
    EXPECT_EQ(controller->GetUserData().choosenChar, c);
    // The saved record is a separate object, so the choice is compared by id here and by pointer
    // above.
    EXPECT_EQ(Saved().choosenChar->id, 2);
    controller->LoadDataFromLocal(nullptr);
    EXPECT_EQ(controller->GetUserData().choosenChar->id, 2);
}

TEST_F(UserDataControllerTest, SwitchesFlipAndSaveEachTime) {
    struct Case {
        const char* what;
        void (*flip)(UserDataController*);
        bool (*read)(const UserData&);
    };
    // Lambdas without captures convert to plain function pointers, so one loop can drive all three
    // switches. SetTutorStatus takes a value instead of flipping, so its lambda passes the negated
    // current one.
    const Case cases[] = {
        {"music", [](UserDataController* c) { c->SetMusicStatus(); }, [](const UserData& u) { return u.musicActive; }},
        {"sound", [](UserDataController* c) { c->SetSoundStatus(); }, [](const UserData& u) { return u.soundActive; }},
        {"tutor", [](UserDataController* c) { c->SetTutorStatus(!c->GetUserData().completeTutor); },
         [](const UserData& u) { return u.completeTutor; }},
    };
    LoadSaved(MakeFullRecord());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The starting value is read, not assumed, so the loop holds whichever way the record sets
        // a switch; two flips must return to it.
        bool first = c.read(controller->GetUserData());
        c.flip(controller);
        EXPECT_EQ(c.read(controller->GetUserData()), !first);
        EXPECT_EQ(c.read(Saved()), !first);
        c.flip(controller);
        EXPECT_EQ(c.read(controller->GetUserData()), first);
        EXPECT_EQ(c.read(Saved()), first);
    }
    controller->SetTutorStatus(true);
    EXPECT_TRUE(Saved().completeTutor);
}

// Each video takes 1 off the price, and the world opens once the result is zero or less.
TEST_F(UserDataControllerTest, UnlockAdCountsVideosAndSavesEveryTime) {
    struct Case {
        int price;
        bool unlockedAfterFirst;
        int priceAfterFirst;
    };
    // A price of 2 needs two videos. Prices of 0 and -3 fall to -1 and -4 and open at once, so the
    // rule cannot be a test for exactly zero.
    const Case cases[] = {{2, false, 1}, {1, true, 0}, {0, true, -1}, {-3, true, -4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        UserData u;
        u.worldData = {MakeWorld(2, "Locked", false, 5, 120, c.price)};
        LoadSaved(u);
        // The reference stays valid because the record owns the entry; it must not be used after
        // the next LoadSaved.
        WorldData& w = *controller->GetWorldDataBy(2);
        w.UnlockAd();
        EXPECT_EQ(w.price, c.priceAfterFirst);
        EXPECT_EQ(w.unlockedStatus, c.unlockedAfterFirst);
        // Opening a world puts its progress back to 1, while one that stays locked keeps its 5.
        EXPECT_EQ(w.progress, c.unlockedAfterFirst ? 1 : 5);
        EXPECT_EQ(*Saved().worldData[0], w);  // saved whether or not it unlocked
        if (!c.unlockedAfterFirst) {
            w.UnlockAd();
            EXPECT_TRUE(w.unlockedStatus);
            EXPECT_EQ(w.progress, 1);
            EXPECT_EQ(*Saved().worldData[0], w);
        }
    }
}

TEST_F(UserDataControllerTest, GoingToTheBackgroundSavesTheRecord) {
    LoadSaved(MakeFullRecord());
    Event<> scored;
    controller->SubscribeScore(scored);
    scored.Invoke();
    // Neither this change nor the pickup above is saved by itself, so finding both on disk shows
    // that the pause wrote them.
    controller->GetWorldDataBy(1)->progress = 8;
    Application::SetPaused(true);
    UserData saved = Saved();
    EXPECT_EQ(saved.coins, 1235);
    EXPECT_EQ(saved.worldData[0]->progress, 8);
    Application::SetPaused(false);
}

TEST_F(UserDataControllerTest, PauseWhileANewRecordIsBuiltWritesNothing) {
    controller->LoadDataFromLocal(nullptr);
    // No frame has passed since the load, so the record has no worlds yet.
    Application::SetPaused(true);
    EXPECT_FALSE(Storage::Exists("user.json"));  // a record without worlds is never saved
    Application::SetPaused(false);
    // Five frames are enough for worlds and characters to arrive, after which the same pause does
    // save.
    Step(5);
    Application::SetPaused(true);
    EXPECT_EQ(Saved().listChars.size(), controller->GetUserData().listChars.size());
}

// A resources folder with the given shipped files (nullptr: left out).
std::string MakeResources(const char* defaultData, const char* characters) {
    std::string dir = MakeTempDir("res");
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything reads it.
    if (defaultData) std::ofstream(dir + "/DefaultData.json") << defaultData;
    if (characters) std::ofstream(dir + "/Characters.json") << characters;
    // The caller owns the folder and has to remove it.
    return dir;
}

TEST_F(UserDataControllerTest, CheckShippedDataNamesABrokenFile) {
    std::string error;
    // Runs on the real shipped files, so it has to come before the root is moved to a temporary
    // folder.
    EXPECT_TRUE(UserDataController::CheckShippedData(error)) << error;

    const char* world = R"([{"id":1,"worldName":"A","unlockedStatus":true,"progress":1,"levelCount":100,)"
                        R"("mode":"normal","unlockType":"ad","price":0,"generatedLevel":3}])";
    const char* chars = R"([{"id":0,"charName":"Pip","unlockedStatus":true,"price":0,"color":"#2E86AB"}])";
    struct Case {
        const char* defaultData;
        const char* characters;
        const char* named;
    };
    // Each case spoils one file and keeps the other good, so only the spoiled one can be to blame:
    // left out, not valid JSON, an empty list, an id of the wrong type, or a number in place of
    // the list.
    const Case cases[] = {
        {nullptr, chars, "DefaultData.json"}, {"[{\"id\":1,", chars, "DefaultData.json"},
        {"[]", chars, "DefaultData.json"},    {R"([{"id":"1"}])", chars, "DefaultData.json"},
        {world, nullptr, "Characters.json"},  {world, "not json", "Characters.json"},
        {world, "[]", "Characters.json"},     {world, "5", "Characters.json"},
    };
    for (const Case& c : cases) {
        std::string dir = MakeResources(c.defaultData, c.characters);
        Resources::SetRoot(dir);
        // Cleared so that a name left from the previous case cannot satisfy the search.
        error.clear();
        EXPECT_FALSE(UserDataController::CheckShippedData(error)) << c.named;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        // The message has to stay on a single line.
        EXPECT_EQ(error.find('\n'), std::string::npos);
        std::filesystem::remove_all(dir);
    }
    // The root is shared by later tests, and the last temporary folder is already deleted.
    Resources::SetRoot(SWITCHBACK_RESOURCES_DIR);
}

// The world here is the good one from the test above without generatedLevel, so the file parses as
// JSON and only the check for keys can reject it.
TEST_F(UserDataControllerTest, CheckShippedDataNamesAMissingKey) {
    const char* world = R"([{"id":1,"worldName":"A","unlockedStatus":true,"progress":1,"levelCount":100,)"
                        R"("mode":"normal","unlockType":"ad","price":0}])";
    const char* chars = R"([{"id":0,"charName":"Pip","unlockedStatus":true,"price":0,"color":"#2E86AB"}])";
    std::string dir = MakeResources(world, chars), error;
    Resources::SetRoot(dir);
    EXPECT_FALSE(UserDataController::CheckShippedData(error));
    // The message must name the file, the world and the key, enough to find the entry by hand.
    EXPECT_NE(error.find("DefaultData.json: world 1 lacks the key \"generatedLevel\""), std::string::npos) << error;
    std::filesystem::remove_all(dir);
    Resources::SetRoot(SWITCHBACK_RESOURCES_DIR);
}

TEST_F(UserDataControllerTest, CoinsAddWithoutWrapping) {
    UserData u = MakeFullRecord();
    // One below the largest int: the first of the three pickups reaches the limit and the other
    // two must leave it there.
    u.coins = 2147483646;
    LoadSaved(u);
    Event<> scored;
    controller->Init(nullptr, scored);
    for (int i = 0; i < 3; ++i) scored.Invoke();
    EXPECT_EQ(controller->GetUserData().coins, 2147483647);
    controller->AddCoins(20000);
    EXPECT_EQ(controller->GetUserData().coins, 2147483647);
    // What was cut off at the limit is not remembered, so taking 2147483647 away gives exactly 0.
    // A negative amount subtracts.
    controller->AddCoins(-2147483647);
    EXPECT_EQ(controller->GetUserData().coins, 0);
    // A purchase takes the price off within the int range too.
    controller->GetUserData().coins = 5;
    controller->GetUserData().listChars[2]->price = 2147483647;
    controller->UnlockChar(2);
    // 5 minus 2147483647 is -2147483642, which still fits an int.
    EXPECT_EQ(controller->GetUserData().coins, 5 - 2147483647);
    struct Case {
        int coins;
        long long amount;
        int expected;
    };
    // The sum is formed from an int and a long long and held to the int range at both ends: 10
    // plus -2147483648 is in range and stays exact, while 1LL << 62 ends at the upper limit. The
    // lowest int is written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
    const Case cases[] = {{0, 1, 1},
                          {2147483647, 1, 2147483647},
                          {-2147483647 - 1, -1, -2147483647 - 1},
                          {10, -2147483648LL, -2147483638},
                          {0, 1LL << 62, 2147483647},
                          {0, -(1LL << 62), -2147483647 - 1}};
    for (const Case& c : cases) EXPECT_EQ(AddCoins(c.coins, c.amount), c.expected) << c.coins << " + " << c.amount;
}

TEST_F(UserDataControllerTest, QuittingSavesTheRecordAsItIs) {
    LoadSaved(MakeFullRecord());
    Event<> scored;
    controller->Init(nullptr, scored);
    scored.Invoke();  // a coin of an unfinished level
    // Nothing has saved the coin until this call, so the 1235 on disk comes from OnQuit.
    controller->OnQuit();
    EXPECT_EQ(Saved().coins, 1235);
    EXPECT_TRUE(Logged("saved the player record on quitting"));
}

// Quitting right after the load meets a record still without worlds, and must leave no file that
// the next start would take for a save.
TEST_F(UserDataControllerTest, QuittingWhileANewRecordIsBuiltWritesNothing) {
    controller->LoadDataFromLocal(nullptr);
    controller->OnQuit();
    EXPECT_FALSE(Storage::Exists("user.json"));
}

// A save that failed leaves the newer record in memory only: the next main screen keeps it
// rather than going back to the older file, and saves it as soon as there is room.
TEST_F(UserDataControllerTest, ARecordThatCouldNotBeSavedIsKeptUntilItIs) {
    LoadSaved(MakeFullRecord());
    controller->GetWorldDataBy(1)->progress = 9;  // a won level
    // Returning true makes that storage step fail, so each write fails while the injector is set
    // and reading still works.
    Storage::SetFaultInjector([](Storage::Step s, const std::string&) { return s == Storage::Step::Write; });
    EXPECT_FALSE(SaveLoadController::LocalSaveJson());
    int calls = 0;
    controller->LoadDataFromLocal([&] { ++calls; });  // back on the main screen, the disk still full
    // The callback has to run even though the save fails again, or the main screen would wait for
    // it in vain.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(controller->GetUserData().worldData[0]->progress, 9);
    // Removing the injector makes room again. It is shared state, so leaving it set would also
    // fail the writes of later tests.
    Storage::SetFaultInjector(nullptr);
    controller->LoadDataFromLocal([&] { ++calls; });  // room again: saved, then loaded as usual
    EXPECT_EQ(calls, 2);
    // The file held the older progress until this load, so 9 here means the pending record was
    // written before the file was read.
    EXPECT_EQ(controller->GetUserData().worldData[0]->progress, 9);
    EXPECT_EQ(Saved().worldData[0]->progress, 9);
    EXPECT_FALSE(SaveLoadController::SavePending());
}

TEST_F(UserDataControllerTest, AnUnreadableRecordIsNeverOverwrittenAndThePlayerIsTold) {
    // Puts a folder where the record file belongs, so user.json exists but cannot be read as a
    // record. The inner folder keeps it from being empty and shows at the end whether it was left
    // alone.
    std::filesystem::create_directories(dataDir + "/user.json/inside");
    int calls = 0;
    controller->LoadDataFromLocal([&] { ++calls; });
    Step(5);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(controller->GetUserData().worldData.empty());  // a fresh record, in memory
    EXPECT_EQ(Toast::CurrentText(), SaveLoadController::TOAST_CANNOT_READ);
    // The switch, the pause and the quit would each save a normal record; here none of them may
    // touch user.json or make a backup.
    controller->SetMusicStatus();
    Application::SetPaused(true);
    controller->OnQuit();
    EXPECT_TRUE(std::filesystem::is_directory(dataDir + "/user.json/inside"));
    EXPECT_FALSE(Storage::Exists("user.json.bak"));
    // The next main screen keeps the record of this session.
    controller->GetUserData().coins = 77;
    controller->LoadDataFromLocal(nullptr);
    // The 77 exists only in memory, so it survives only if this load keeps the record instead of
    // building a fresh one.
    EXPECT_EQ(controller->GetUserData().coins, 77);
}
}  // namespace
