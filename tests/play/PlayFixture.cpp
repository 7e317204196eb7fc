/*
 * Builds a playable world in the local save, brings up the play scene on it and drives it with fed
 * taps. SetUp starts the engine, audio, ads and the first scene; MakePlayer then writes the record
 * and level files and creates the managers, and EnterPlay loads the scene on top of them, so a
 * test calls them in that order. The accessors look the controller up afresh on each call, which
 * keeps them valid after a scene reload. Taps are fed to Input and take effect when the test next
 * steps a frame.
 */
#include "tests/play/PlayFixture.h"

#include <gtest/gtest.h>

#include "ads/GoogleMobileAdManager.h"
#include "audio/SoundManager.h"
#include "data/SaveLoadController.h"
#include "data/UserDataController.h"
#include "platform/ads/MobileAds.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "play/Autoplay.h"
#include "play/GameStates.h"
#include "play/UIManager.h"
#include "runner/Actions.h"
#include "runner/ActionsController.h"
#include "runner/PlayerManager.h"
#include "runner/PlayerMovement.h"
#include "scenes/ManagerTemplates.h"
#include "scenes/Scenes.h"

namespace playtest {
TileMapJsonData FixtureLevel(int fileNumber, int turnAt) {
    std::vector<TileJsonData> tiles;
    std::vector<ActionJsonData> actions;
    tiles.emplace_back(START_TILE, Vec3Int{0, 0, 0}, 16, 0, false, false);
    // Tiles are 4 apart from x = 8, so turnAt has to be a multiple of 4, at least 8, for a tile to
    // land on the corner. The default 36 gives eight tiles, 8 to 36, and the first move stands on
    // the last of them.
    for (int x = 8; x <= turnAt; x += 4) tiles.emplace_back(BASE_TILE, Vec3Int{x, 0, 0}, 4, 0, false, false);
    actions.emplace_back(90, false, Vec2{float(turnAt), 0});
    for (int y = 4; y <= 12; y += 4) tiles.emplace_back(BASE_TILE, Vec3Int{turnAt, y, 0}, 4, 90, false, false);
    actions.emplace_back(0, false, Vec2{float(turnAt), 12});
    for (int x = turnAt + 4; x <= turnAt + 8; x += 4)
        tiles.emplace_back(BASE_TILE, Vec3Int{x, 12, 0}, 4, 0, false, false);
    return TileMapJsonData(LevelFileName(fileNumber), tiles, actions);
}

TileMapJsonData GapLevel(int fileNumber) {
    std::vector<TileJsonData> tiles;
    tiles.emplace_back(START_TILE, Vec3Int{0, 0, 0}, 16, 0, false, false);
    // Plain track at 8, 12, 16 and 20; the take-off tile at 24 is added apart because its last
    // flag differs.
    for (int x = 8; x <= 20; x += 4) tiles.emplace_back(BASE_TILE, Vec3Int{x, 0, 0}, 4, 0, false, false);
    tiles.emplace_back(BASE_TILE, Vec3Int{24, 0, 0}, 4, 0, false, true);
    tiles.emplace_back(JUMP_TILE, Vec3Int{28, 0, 0}, 4, 0, true, false);
    for (int x = 32; x <= 48; x += 4) tiles.emplace_back(BASE_TILE, Vec3Int{x, 0, 0}, 4, 0, false, false);
    return TileMapJsonData(LevelFileName(fileNumber), tiles, {ActionJsonData(0, true, Vec2{24, 0})});
}
}  // namespace playtest

void PlayTest::SetUp() {
    EngineTest::SetUp();
    AudioSystem::Init(false);
    MobileAds::Reset();
    // Comes after Reset so that the test's choice of fill is the setting left in force.
    MobileAds::SetFill(adsFill);
    Input::SetScreenSize(1080, 1920);
    scenes::RegisterAll();
    SceneManager::LoadScene(0);
    Step(1);
}

void PlayTest::TearDown() {
    MobileAds::Reset();
    EngineTest::TearDown();
    AudioSystem::Shutdown();
}

// The record and level files are written before the managers exist, because the load at the end
// reads the record back from storage.
void PlayTest::MakePlayer(bool completeTutor, int progress, int files, int coins) {
    UserData record;
    auto world = std::make_shared<WorldData>();
    world->id = playtest::WORLD;
    world->worldName = "Fixture";
    world->unlockedStatus = true;
    world->progress = progress;
    world->levelCount = files;
    world->generatedLevel = files;
    record.worldData.push_back(world);
    Json chars = ParseJson(*Resources::LoadText("Characters"), "Characters");
    for (const Json& c : chars) record.listChars.push_back(std::make_shared<CharData>(CharDataFromJson(c)));
    // The chosen character shares its object with the first list entry, so Characters must hold at
    // least one.
    record.choosenChar = record.listChars.front();
    record.completeTutor = completeTutor;
    record.coins = coins;
    SaveLoadController::LocalSaveJson(record);
    for (int n = 0; n < files; ++n) SaveLevelFile(playtest::WORLD, playtest::FixtureLevel(n));

    // The long-lived managers, as the main screen makes them.
    scenes::FindOrCreateSoundManager();
    udc = scenes::FindOrCreateUserDataController();
    ads = scenes::FindOrCreateAdManager();
    bool loaded = false;
    udc->LoadDataFromLocal([&] { loaded = true; });
    // Checked with no frame stepped in between, so the load has to call back before it returns. A
    // failed ASSERT leaves this helper, not the test that called it.
    ASSERT_TRUE(loaded);
}

// Needs MakePlayer first, since udc is null until then. The level is set before the load so that
// the scene being built finds it.
void PlayTest::EnterPlay(int level) {
    ASSERT_TRUE(udc->GetWorldDataBy(playtest::WORLD));
    udc->currentLoadedData.loadedLevel = level;
    SceneManager::LoadScene("MainPlay");
    Step(1);  // the load takes place at the end of this frame
    ASSERT_EQ(SceneManager::ActiveSceneName(), "MainPlay");
}

MainGameController* PlayTest::Controller() const { return Engine::FindObjectOfType<MainGameController>(); }

// Null outside the play scene and also in the frame after EnterPlay, until the controller has
// started and made its state machine. Callers can pass the result straight to dynamic_cast, which
// turns null into null.
GameState* PlayTest::State() const {
    MainGameController* gc = Controller();
    return gc && gc->gameStateMachine ? gc->gameStateMachine->currentState : nullptr;
}

PlayerMovement* PlayTest::Movement() const {
    MainGameController* gc = Controller();
    PlayerManager* pm = gc ? gc->playerManager.Get() : nullptr;
    return pm ? pm->movement.Get() : nullptr;
}

Tooltip* PlayTest::TutorTooltip() const {
    MainGameController* gc = Controller();
    if (!gc || !gc->uIManager || !gc->uIManager->panelRunningGame) return nullptr;
    return gc->uIManager->panelRunningGame->tooltip.Get();
}

void PlayTest::TapReference(Vec2 p) {
    Vec2 s = Canvas::ReferenceToScreen(p);
    Input::FeedPointerDown(s);
    Input::FeedPointerUp(s);
}

void PlayTest::TapObject(GameObject* go) {
    ASSERT_NE(go, nullptr);
    auto* rect = go->GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    Vec2 s = rect->ScreenCenter();
    Input::FeedPointerDown(s);
    Input::FeedPointerUp(s);
}

void PlayTest::StartRunPastFirstTap(bool gapLevels) {
    MakePlayer(true, 1, 3);
    // Overwrites the three files MakePlayer has just written; this must happen before EnterPlay
    // loads the scene.
    if (gapLevels)
        for (int n = 0; n < 3; ++n) SaveLevelFile(playtest::WORLD, playtest::GapLevel(n));
    EnterPlay(1);
    ASSERT_TRUE(StepUntil([&] { return dynamic_cast<WaitForStartState*>(State()) != nullptr; }));
    TapTrack();
    ASSERT_TRUE(StepUntil([&] { return dynamic_cast<GameRunningState*>(State()) != nullptr; }));
    ASSERT_TRUE(StepUntil([&] { return Controller()->actionsController->GetNextAction() != nullptr; }));
}

bool PlayTest::Lost() const { return dynamic_cast<EndGameState*>(State()) != nullptr; }

// Looks one frame ahead and feeds the tap while the runner is still short of the indicator. The
// tap is not stepped here, so the caller steps a frame to see the move. Needs the play scene
// loaded.
bool PlayTest::TapOnNextIndicator(int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        MainGameController* gc = Controller();
        PlayerMovement* pm = Movement();
        Actions* next = gc->actionsController->GetNextAction();
        if (pm && next && pm->lastAngle != 999) {
            Vec3 p = pm->gameObject()->Position();
            float ahead = Autoplay::DistanceAhead(p, pm->lastAngle, next->gameObject()->Position());
            // Distance covered in one 60 Hz frame. While moveId is running it counts as 0, so the
            // test below cannot hold and no tap is fed; the same goes for a frozen time scale.
            float step = pm->moveId.IsRunning() ? 0.f : pm->speed * float(1.0 / 60) * Time::timeScale();
            // With speed 15 a frame covers 0.25: at 0.3 ahead the runner would still be 0.05
            // short, so another frame is stepped; at 0.2 it would be 0.05 past, so the tap goes in
            // now.
            if (ahead >= 0 && ahead - step < 0) {
                TapTrack();
                return true;
            }
        }
        Step(1);
    }
    return false;
}

// Counts the children of the action group; a missing group counts as an empty queue.
size_t PlayTest::QueueLength(MainGameController* gc) {
    GameObject* q = gc->actionsController->actionGroup.Get();
    return q ? q->childCount() : 0;
}
