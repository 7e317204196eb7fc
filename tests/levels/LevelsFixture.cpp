/*
 * Lays fixture tracks as plain level data and sets up a game with one made-up world for the scene
 * tests. A track is a tile list plus an action list: the builder calls go on from the last tile,
 * so their order is the shape of the track. For a scene test the order is SetUp, MakePlayer,
 * EnterPlay, because the saved record and level files must exist before the play scene loads, and
 * EnterPlay goes through udc, which MakePlayer sets. The lookups search the live scene on every
 * call instead of keeping pointers across scene loads.
 */
#include "tests/levels/LevelsFixture.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "data/SaveLoadController.h"
#include "data/UserDataController.h"
#include "levels/LevelController.h"
#include "levels/LevelGeneratorReborn.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Storage.h"
#include "platform/input/Input.h"
#include "play/MainGameController.h"
#include "scenes/Scenes.h"

namespace leveltest {
Track::Track(int startHeading, const std::string& name) {
    data_.name = name;
    // The list is never empty after this, which the other builders rely on when they read back().
    data_.listTileJsonData.emplace_back(START_TILE, Vec3Int{0, 0, 0}, 16, startHeading, false, false);
}

// Brings the heading into 0 to 359 first, so -90 steps like 270 and 450 like 90. The default
// branch takes 270 and also any heading that is not a multiple of 90.
Vec3Int Track::StepOf(int heading) {
    switch (((heading % 360) + 360) % 360) {
        case 0: return {4, 0, 0};
        case 90: return {0, 4, 0};
        case 180: return {-4, 0, 0};
        default: return {0, -4, 0};
    }
}

// The step is doubled only while the start tile stands alone: Track(0).Straight(2) puts tiles at x
// = 8 and x = 12.
Vec3Int Track::Next() const {
    const TileJsonData& last = data_.listTileJsonData.back();
    return last.position + StepOf(last.angle) * (data_.listTileJsonData.size() == 1 ? 2 : 1);
}

Track& Track::Straight(int n) {
    for (int i = 0; i < n; ++i) {
        int a = data_.listTileJsonData.back().angle;
        data_.listTileJsonData.emplace_back(BASE_TILE, Next(), 4, a, false, false);
    }
    return *this;
}

// The action sits on the last tile, not on the new one, and the new tile is one single step away
// even right after the start tile. On heading 0 with the last tile at (16, 0), Turn(90) puts the
// action at (16, 0) and the tile at (16, 4).
Track& Track::Turn(int heading) {
    const TileJsonData last = data_.listTileJsonData.back();
    data_.listActionJsonData.emplace_back(heading, false, Vec2(float(last.position.x), float(last.position.y)));
    data_.listTileJsonData.emplace_back(BASE_TILE, last.position + StepOf(heading), 4, heading, false, false);
    return *this;
}

Track& Track::Jump() {
    int a = data_.listTileJsonData.back().angle;
    // Kept in a variable because Next() moves on with every tile added, and the action and the
    // take-off tile must share this cell.
    Vec3Int takeOff = Next();
    data_.listActionJsonData.emplace_back(a, true, Vec2(float(takeOff.x), float(takeOff.y)));
    data_.listTileJsonData.emplace_back(BASE_TILE, takeOff, 4, a, false, true);
    data_.listTileJsonData.emplace_back(JUMP_TILE, Next(), 4, a, true, false);
    data_.listTileJsonData.emplace_back(BASE_TILE, Next(), 4, a, false, false);
    return *this;
}

// Adds no action, even for a gap. The cell may already be taken, and later builder calls go on
// from this tile.
Track& Track::Put(const char* kind, Vec3Int cell, int angle) {
    data_.listTileJsonData.emplace_back(kind, cell, 4, angle, std::string(kind) == JUMP_TILE, false);
    return *this;
}

// With heading 0 the tiles run x = 8, 12, 16, turn up to (16, 4) and (16, 8), take off at (16,
// 12), leave the gap at (16, 16), land at (16, 20), go on to (16, 24), and turn back to end at
// (28, 24). The actions are, in order, the turn at (16, 0), the jump and the turn at (16, 24);
// tests pick them by index.
TileMapJsonData FixtureLevel(int fileNumber, int heading) {
    return Track(heading, LevelFileName(fileNumber))
        .Straight(3)
        .Turn((heading + 90) % 360)
        .Straight(1)
        .Jump()
        .Straight(1)
        .Turn(heading)
        .Straight(2)
        .Level();
}
}  // namespace leveltest

void LevelsSceneTest::SetUp() {
    EngineTest::SetUp();
    Input::SetScreenSize(1080, 1920);
    scenes::RegisterAll();
    SceneManager::LoadScene(0);
    Step(1);
}

std::vector<int> LevelsSceneTest::Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i < to; ++i) v.push_back(i);
    return v;
}

void LevelsSceneTest::MakePlayer(WorldSetup setup, const std::vector<int>& files, bool completeTutor) {
    UserData record;
    auto world = std::make_shared<WorldData>();
    world->id = leveltest::WORLD;
    world->worldName = "Fixture";
    world->unlockedStatus = true;
    world->progress = setup.progress;
    world->levelCount = setup.levelCount;
    world->generatedLevel = setup.generatedLevel;
    record.worldData.push_back(world);
    Json chars = ParseJson(*Resources::LoadText("Characters"), "Characters");
    for (const Json& c : chars) record.listChars.push_back(std::make_shared<CharData>(CharDataFromJson(c)));
    record.choosenChar = record.listChars.front();
    record.completeTutor = completeTutor;
    SaveLoadController::LocalSaveJson(record);
    for (int n : files) SaveLevelFile(leveltest::WORLD, leveltest::FixtureLevel(n));

    GameObject* holder = GameObject::Create("UserDataController");
    udc = holder->AddComponent<UserDataController>();
    udc->KeepAlive();
    bool loaded = false;
    udc->LoadDataFromLocal([&] { loaded = true; });
    // The check directly after the call needs the callback to have run before LoadDataFromLocal
    // returns.
    ASSERT_TRUE(loaded);
}

void LevelsSceneTest::EnterPlay(int level) {
    ASSERT_TRUE(udc->GetWorldDataBy(leveltest::WORLD));
    // Set before the load is requested, so the number is in place when the controller starts in
    // the second step.
    udc->currentLoadedData.loadedLevel = level;
    SceneManager::LoadScene(scenes::MAIN_PLAY);
    Step(1);  // the load takes place at the end of this frame
    ASSERT_EQ(SceneManager::ActiveSceneName(), scenes::MAIN_PLAY);
    Step(1);  // the controller starts: the generator runs, or the level is set up
}

MainGameController* LevelsSceneTest::Controller() const { return Engine::FindObjectOfType<MainGameController>(); }

// With a controller in the scene its own reference is the answer, even when null; the search is
// only for scenes without one.
LevelController* LevelsSceneTest::Levels() const {
    MainGameController* gc = Controller();
    return gc ? gc->levelController.Get() : Engine::FindObjectOfType<LevelController>();
}

LevelGeneratorReborn* LevelsSceneTest::Generator() const { return Engine::FindObjectOfType<LevelGeneratorReborn>(); }

GameState* LevelsSceneTest::State() const {
    MainGameController* gc = Controller();
    return gc && gc->gameStateMachine ? gc->gameStateMachine->currentState : nullptr;
}

std::string LevelsSceneTest::DataFile(const std::string& relative) const {
    Storage::WaitForWrites();  // what the game handed to the storage writer is on disk
    // A file that cannot be opened gives no characters, so a missing file and an empty one read
    // alike.
    std::ifstream in(dataDir + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
