/*
 * Chains levels in front of the runner, with two tile maps in play: the current one and the next,
 * laid where the current one ends. Init fetches the components and the chosen world and loads the
 * first pair, so it must run before play. CheckColliderForCurrentLevel then decides whether the
 * runner is on track, lost or handing over; a hand-over makes next current and loads one more map,
 * or ends the world on the finish platform. A level that cannot be had sets leaving_, which with
 * finished_ stops further checks.
 */
#include "levels/LevelController.h"

#include <cmath>
#include <stdexcept>

#include "audio/SoundManager.h"
#include "data/SaveLoadController.h"
#include "data/UserDataController.h"
#include "levels/Level.h"
#include "levels/LevelGeneratorReborn.h"
#include "levels/LevelHost.h"
#include "levels/LevelReader.h"
#include "levels/TilemapManager.h"
#include "platform/core/FrameTimes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/TilemapCollider2D.h"
#include "platform/render/Tilemap.h"
#include "runner/Actions.h"
#include "runner/ActionsController.h"
#include "runner/CoinTheme.h"
#include "runner/Heading.h"
#include "runner/PlayerManager.h"
#include "runner/PlayerMovement.h"

void LevelController::PutUnder(GameObject* obj, GameObject* parent) {
    if (obj && parent) obj->SetParent(parent, true);
}

// Usable without Init, since it looks the manager up when none is set yet.
void LevelController::InitTilemapManager() {
    if (!tilemapManager) tilemapManager = gameObject()->GetComponent<TilemapManager>();
    if (TilemapManager* t = tilemapManager.Get()) t->Init();
}

void LevelController::Init(std::function<void()> callback) {
    GameObject* self = gameObject();
    userDataController = UserDataController::Instance;
    actionsController = self->GetComponent<ActionsController>();
    if (ActionsController* ac = actionsController.Get()) ac->tileMapGroup = tileMapGroup;
    playerManager = self->GetComponent<PlayerManager>();
    tilemapManager = self->GetComponent<TilemapManager>();
    InitTilemapManager();

    GameObject* passed = GameObject::Create("Grid Passed Group");
    passed->AddComponent<Grid>();
    passedGroup = passed;

    mainGameController = self->GetComponent<LevelHost>();
    if (LevelHost* host = mainGameController.Get()) soundManager = host->Sound();

    UserDataController* udc = userDataController.Get();
    if (!udc) throw std::runtime_error("LevelController.Init: no UserDataController");
    // A world must have been picked with GetWorldDataBy before this scene starts; without one
    // there is no level path, so Init throws.
    currentWorld = udc->currentLoadedData.loadedWorldData;
    if (!currentWorld) throw std::runtime_error("LevelController.Init: no world is loaded");
    resourceUrlJson = ShippedLevelPath(currentWorld->id, 0);
    resourceUrlJson.pop_back();  // "..._0" -> "..._": the prefix of the world's level files
    userData = &udc->userData;

    const int level = udc->currentLoadedData.loadedLevel;
    currentLevel = level;
    // Level numbers are one ahead of file numbers. For level 5 this passes 3 and 2, which loads
    // files 4 (current) and 5 (next) and leaves currentLevel at 7. The subtraction is done in 64
    // bits so it cannot overflow. The function given here runs before OnLoadLevelNew returns, but
    // not if a level could not be read.
    OnLoadLevelNew(int64_t(level) - 2, 2, [this, callback = std::move(callback)] {
        GameObject* current = currentTilemap.Get();
        // The player is placed at the current map's start point, so the maps must exist before
        // InitPlayer.
        spawnPos = current ? current->Find("SpawnPos") : nullptr;
        if (PlayerManager* pm = playerManager.Get()) {
            pm->InitPlayer(0, spawnPos.Get(), LevelHost::RunnerContextOf(mainGameController.Get()));
            playerMovement = pm->movement;
        }
        if (PlayerMovement* m = playerMovement.Get()) m->UpdateSpeed(int(std::min<int64_t>(currentLevel, INT32_MAX)));
        if (callback) callback();
    });
}

LevelGeneratorReborn* LevelController::Generator() const {
    LevelHost* host = mainGameController.Get();
    return host ? host->Generator() : nullptr;
}

void LevelController::LeaveForMainScreen(const std::string& why) {
    Log::Info(why);
    // Keeps the collider check quiet while the scene change is under way, so the runner cannot
    // also lose or win.
    leaving_ = true;
    if (LevelHost* host = mainGameController.Get()) host->LoadMainScreen();
}

// Loads files level + 1 to level + loadCount, then moves the chain on. It is called with 2 for the
// opening pair and with 1 at each hand-over.
void LevelController::OnLoadLevelNew(int64_t level, int loadCount, std::function<void()> then) {
    if (ActionsController* ac = actionsController.Get()) ac->ClearStoredAction();
    Log::Info("OnLevelComplete");

    if (GameObject* current = currentTilemap.Get()) {
        PutUnder(current, passedGroup.Get());
        GameObject* passed = passedGroup.Get();
        // With two passed maps already parked, the one just added makes three and the first child
        // goes, so passed levels do not pile up during a long run.
        if (passed && passed->childCount() >= 3) GameObject::Destroy(passed->GetChild(0));
    }
    currentLevel += loadCount;

    // Must be read before the shift below sets nextTilemap; it tells the opening pair from a
    // hand-over.
    const bool firstLoad = !nextTilemap;
    const int64_t levelCount = currentWorld ? currentWorld->levelCount : 0;
    LevelHost* host = mainGameController.Get();
    // In 64 bits: the level after the last one of a world of INT_MAX levels has a number too.
    for (int64_t i = level + 1; i <= level + loadCount; ++i) {
        // A world's last level is followed by the finish platform, never by a file.
        const bool isNext = !(firstLoad && i == level + 1);
        // In a world of 10 levels, opening level 10 loads file 9 as current; 10 is not below 10,
        // so the platform becomes next. The opening pair's first map is exempt, as it is the level
        // to be played.
        if (isNext && i >= levelCount) {
            levelLoadStack.push_back(CreateFinishPlatform(int(std::min<int64_t>(i, INT32_MAX))));
            continue;
        }
        std::optional<TileMapJsonData> data = ReadLevel(int(i));
        // Returning here also skips `then`, so neither the player set-up in Init nor WinFollowUp
        // runs on a chain with a gap.
        if (!data) return;  // the scene is on its way out
        Log::Info("loaded level " + data->name);
        levelLoadStack.push_back(CreateTileMapFromJsonData(*data));
        // Files 0, 5, 10 and so on change the theme. It changes when the map is built, which at a
        // hand-over is one level before the runner reaches it.
        if (i % 5 == 0 && host)
            if (CoinTheme* theme = host->Theme()) theme->ChangeTheme();
    }

    if (TilemapManager* t = tilemapManager.Get()) t->InitTilemap(levelLoadStack, host);

    // At a hand-over the stack holds one new map, which becomes next; on the first load it holds
    // two, current and then next.
    if (nextTilemap) {
        currentTilemap = nextTilemap;
        nextTilemap = levelLoadStack.empty() ? Ref<GameObject>() : levelLoadStack[0];
    } else {
        currentTilemap = levelLoadStack.size() > 0 ? levelLoadStack[0] : Ref<GameObject>();
        nextTilemap = levelLoadStack.size() > 1 ? levelLoadStack[1] : Ref<GameObject>();
    }
    GameObject* current = currentTilemap.Get();
    GameObject* next = nextTilemap.Get();
    PutUnder(current, tileMapGroup.Get());
    PutUnder(next, tileMapGroup.Get());
    // A map's start point is its local origin, so moving the next map to the current one's LastPos
    // joins start to end.
    if (current && next)
        if (GameObject* last = current->Find("LastPos")) next->SetPosition(last->Position());

    if (ActionsController* ac = actionsController.Get()) ac->AddAction(0);
    // The collider has to follow the shift, or the next check would test the runner against the
    // level just left.
    levelCollider = current ? current->GetComponent<TilemapCollider2D>() : nullptr;
    // CreateFinishPlatform looks at this stack before nextTilemap, so a map left over from an
    // earlier load would give it the wrong heading.
    levelLoadStack = {};
    if (then) then();
}

// Tries the generator's ready level first, then the file, then making the level again. An empty
// result means a scene change has already been asked for, and the caller must stop loading.
std::optional<TileMapJsonData> LevelController::ReadLevel(int fileNumber) {
    const int worldId = currentWorld ? currentWorld->id : 0;
    const std::string path = resourceUrlJson + std::to_string(fileNumber);
    LevelGeneratorReborn* generator = Generator();
    // Made in this scene, or read and walked ahead of the runner: no disk in this frame.
    if (generator)
        if (const TileMapJsonData* ready = generator->ReadyLevel(fileNumber)) return *ready;
    LevelRead read = ReadLevelFile(worldId, fileNumber, true);
    if (read) return std::move(read.level);
    if (read.fault == LevelRead::Fault::Missing) {
        // A level the generator is going to make needs only a reload of this scene; if it will not
        // be made, the player goes back to the main screen.
        if (generator && generator->WillMake(fileNumber)) {
            Log::Info(Format("file: {0} not found!", path));
            leaving_ = true;
            if (LevelHost* host = mainGameController.Get()) host->ReloadScene();
        } else {
            LeaveForMainScreen(Format("level file {0} does not exist and will not be generated", path));
        }
        return std::nullopt;
    }
    // A shipped file is not handed to the generator; the player leaves with the fault in the log.
    if (read.shipped) {
        LeaveForMainScreen(Format("level file {0} is not a level: {1}", path, read.why));
        return std::nullopt;
    }
    // A file this game made: made again from its seed, world and number, and played on.
    if (generator)
        if (std::optional<TileMapJsonData> again =
                generator->MakeAgain(fileNumber, Format("is {0} ({1})", LevelFaultName(read.fault), read.why)))
            return again;
    LeaveForMainScreen(
        Format("level file {0} is {1} and cannot be made again: {2}", path, LevelFaultName(read.fault), read.why));
    return std::nullopt;
}

// Builds a map at the template's position; the caller places it in the chain. The order of the
// tiles matters: the first gives the start heading and the last gives the end point. Throws a
// runtime_error when there is no template, no tile or an unknown tile kind.
GameObject* LevelController::CreateTileMapFromJsonData(const TileMapJsonData& data) {
    GameObject* source = tileMapHolderTemplate.Get();
    if (!source) throw std::runtime_error("LevelController: no level template");
    if (data.listTileJsonData.empty()) throw std::runtime_error(data.name + ": no tiles");
    TilemapManager* manager = tilemapManager.Get();

    GameObject* root = GameObject::Clone(*source);
    root->name = data.name;
    if (Tilemap* map = root->GetComponent<Tilemap>()) {
        for (const TileJsonData& t : data.listTileJsonData) {
            std::shared_ptr<TileBase> kind;
            // Without a manager no kind can be found, so the first tile throws.
            if (manager)
                if (auto it = manager->tileDict.find(t.tileType); it != manager->tileDict.end()) kind = it->second;
            if (!kind) throw std::runtime_error(data.name + ": unknown tile kind " + t.tileType);
            map->SetCellTransform(t.position, 0, float(t.scale));
            map->SetTile(t.position, kind);
        }
    }

    const TileJsonData& first = data.listTileJsonData.front();
    const TileJsonData& last = data.listTileJsonData.back();
    GameObject* spawn = GameObject::Create("SpawnPos", root);
    spawn->localPosition = {0, 0, 0};
    spawn->AddComponent<Actions>()->angle = first.angle;

    GameObject* end = GameObject::Create("LastPos", root);
    // The last heading is kept in this object's rotation, where CreateFinishPlatform reads it
    // back.
    end->localEulerAngles = {0, 0, float(last.angle)};
    // With the last tile at (10, 4) and a step of (0, 1), the end point is (10, 6).
    const Vec3Int past = last.position + headings::Step(last.angle) * 2;  // two tiles past the last
    end->localPosition = Vec3(float(past.x), float(past.y), float(past.z));

    if (BoxCollider2D* box = root->GetComponent<BoxCollider2D>()) {
        Vec3 a = spawn->Position(), b = end->Position();
        // Absolute values, because a track may end left of or below its start: an offset of (-5,
        // 3) gives a size of 5 by 3.
        box->size = {std::abs(a.x - b.x), std::abs(a.y - b.y)};
    }

    GameObject* holder = root->Find("Actions");
    // Without an indicator template the level is still built, only with no indicators.
    if (Actions* indicatorSource = actionTemplate.Get()) {
        for (const ActionJsonData& a : data.listActionJsonData) {
            GameObject* indicator = GameObject::Clone(*indicatorSource->gameObject(),
                                                      Vec3(a.position.x, a.position.y, 0), Vec3(0, 0, float(a.angle)));
            if (holder) indicator->SetParent(holder, true);
            if (Actions* act = indicator->GetComponent<Actions>()) act->SetAction(a.angle, a.jump);
        }
    }
    return root;
}

// Builds a one-tile level that continues in the direction of the track before it. Its name is what
// CheckColliderForCurrentLevel recognises as the end of the world.
GameObject* LevelController::CreateFinishPlatform(int fileNumber) {
    Log::Info(Format("level_{0} is past the world's last level: the finish platform takes its place", fileNumber));
    int heading = 0;
    // While the opening pair loads, the map before the platform is the one just pushed on the
    // stack. At a hand-over the stack is empty, and it is nextTilemap, which has not been shifted
    // yet.
    GameObject* before = !levelLoadStack.empty() ? levelLoadStack.back().Get() : nextTilemap.Get();
    // Rounded, not cut off, because the angle is held as a float: 89.99 must give 90, not 89. With
    // no map or end point the heading stays 0.
    if (before)
        if (GameObject* last = before->Find("LastPos")) heading = int(std::lround(last->localEulerAngles.z));
    TileMapJsonData finish(FINISH_NAME, {TileJsonData(START_TILE, {0, 0, 0}, START_TILE_SCALE, heading, false, false)},
                           {});
    return CreateTileMapFromJsonData(finish);
}

// Despite its name, true means both points lie on the collider, and false means at least one is
// off it or there is no collider.
bool LevelController::CheckPlayerOutsideLevel(const TilemapCollider2D* collider, Vec3 p1, Vec3 p2) {
    if (!collider) return false;
    return Physics2D::OverlapPoint(*collider, p1.xy()) && Physics2D::OverlapPoint(*collider, p2.xy());
}

// Returns true when the runner passed to the next level or finished the world, and false when it
// is still on track, in the air, lost, or play is already over.
bool LevelController::CheckColliderForCurrentLevel() {
    if (finished_ || leaving_) return false;
    PlayerManager* pm = playerManager.Get();
    GameObject* character = pm ? pm->character.Get() : nullptr;
    if (!character) return false;

    const float theta = headings::Radians(character->EulerAngles().z);
    // The two test points lie one unit from the runner on opposite sides: at 0 degrees the offset
    // is (0, 1), at 90 degrees (1, 0). Testing both means that a runner with one side off the
    // track no longer counts as on it.
    const Vec3 v(std::sin(theta), std::cos(theta), 0);
    const Vec3 p = character->Position();
    const Vec3 p1 = p + v, p2 = p - v;
    if (GameObject* d = debugLeft.Get()) d->SetPosition(p1);
    if (GameObject* d = debugRight.Get()) d->SetPosition(p2);

    PlayerMovement* movement = playerMovement.Get();
    // A jumping runner may cross gaps, so it is not judged until the jump is over.
    if (CheckPlayerOutsideLevel(levelCollider.Get(), p1, p2) || (movement && movement->jumping)) return false;

    GameObject* next = nextTilemap.Get();
    nextCollider = next ? next->GetComponent<TilemapCollider2D>() : nullptr;
    // The next level is reached only through its start tile, where the current level hands
    // over: where its track merely crosses or touches the current one, a runner that missed a
    // move is off the track.
    if (!CheckPlayerOutsideLevel(nextCollider.Get(), p1, p2) || !OnStartTile(next, p1) || !OnStartTile(next, p2)) {
        OnGameOver();
        return false;
    }
    // Comes before the load and the save: it raises the loaded level and progress, which
    // WinFollowUp uses for the speed and SaveRecord writes.
    OnWin();
    if (next && next->name == FINISH_NAME) {
        FinishWorld();
        return true;
    }
    FrameTimes::Mark("chain");
    // After opening at level 5, currentLevel is 7, so this passes 5 and loads file 6, the one
    // after the next map already in place. currentLevel is then 8, ready for the following
    // hand-over.
    OnLoadLevelNew(currentLevel - 2, 1, [this] { WinFollowUp(); });
    return true;
}

bool LevelController::OnStartTile(const GameObject* level, Vec3 point) {
    if (!level) return false;
    const GameObject* start = level->Find("SpawnPos");
    if (!start) return false;
    // The start tile is 16 cells wide, centred on the level's start point.
    const Vec3 c = start->Position();
    constexpr float HALF = START_TILE_SCALE / 2.0f;
    // The half width is 8 and the edges count as inside: a start at x = 40 accepts 32 to 48.
    return std::abs(point.x - c.x) <= HALF && std::abs(point.y - c.y) <= HALF;
}

void LevelController::OnGameOver() {
    if (SoundManager* s = soundManager.Get()) s->PlaySound(s->gameOverSound);
    Log::Info("gameover");
    if (LevelHost* host = mainGameController.Get()) host->GameOver();
}

void LevelController::OnWin() {
    if (UserDataController* udc = userDataController.Get()) udc->IncreaseLevel();
    if (SoundManager* s = soundManager.Get()) s->PlaySound(s->winSound);
}

// Runs at the end of OnLoadLevelNew, after the shift, so currentTilemap is the level the runner
// has just entered.
void LevelController::WinFollowUp() {
    GameObject* current = currentTilemap.Get();
    if (!current) return;
    if (Level* level = current->GetComponent<Level>()) level->HideTextAnimation(0.5f);
    spawnPos = current->Find("SpawnPos");
    PlayerMovement* movement = playerMovement.Get();
    // Lines the runner up with the start point, so an offset from the last level is not carried
    // into this one.
    if (movement && spawnPos) movement->SnapToPos(spawnPos->Position().xy(), [] {});
    if (LevelHost* host = mainGameController.Get()) host->RefreshLevelText();
    UserDataController* udc = userDataController.Get();
    if (movement && udc) movement->UpdateSpeed(udc->currentLoadedData.loadedLevel);
    SaveRecord();
}

// Hands over the whole record, so coins collected since the last save go with the level progress.
void LevelController::SaveRecord() {
    UserDataController* udc = userDataController.Get();
    if (!udc) return;
    // Handed to the storage writer: the frame does not wait for the disk. A failure comes back in a
    // later frame (logged, the toast once); the run goes on and the next save point writes the
    // whole record again.
    try {
        SaveLoadController::LocalSaveJsonAsync(udc->userData);
    } catch (const StorageError& e) {
        Log::Info(Format("saving the player record failed: {0}", e.what()));
    }
}

// Makes the same shift as OnLoadLevelNew but loads nothing, as no level follows the platform. The
// finished_ flag goes up first because nextTilemap becomes null: a later check that found the
// runner off the platform would otherwise end in a game over.
void LevelController::FinishWorld() {
    finished_ = true;
    if (ActionsController* ac = actionsController.Get()) ac->ClearStoredAction();
    if (GameObject* current = currentTilemap.Get()) {
        PutUnder(current, passedGroup.Get());
        GameObject* passed = passedGroup.Get();
        if (passed && passed->childCount() >= 3) GameObject::Destroy(passed->GetChild(0));
    }
    currentTilemap = nextTilemap;
    nextTilemap = nullptr;
    GameObject* finish = currentTilemap.Get();
    levelCollider = finish ? finish->GetComponent<TilemapCollider2D>() : nullptr;
    spawnPos = finish ? finish->Find("SpawnPos") : nullptr;

    // The runner comes to rest in the middle of the platform.
    if (PlayerMovement* movement = playerMovement.Get(); movement && spawnPos) {
        // The callback may run in a later frame, so it holds a Ref and tests it instead of keeping
        // a raw pointer to a component that may be gone.
        Ref<PlayerMovement> ref = movement;
        movement->SnapToPos(spawnPos->Position().xy(), [ref] {
            if (PlayerMovement* m = ref.Get()) m->speed = 0;
        });
    }
    if (LevelHost* host = mainGameController.Get()) host->RefreshLevelText();
    // The win is handed to the writer before the host is told that the world is complete.
    SaveRecord();
    Log::Info(Format("world {0} complete", currentWorld ? currentWorld->id : 0));
    if (LevelHost* host = mainGameController.Get()) host->WorldComplete();
}
