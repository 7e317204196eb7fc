#include "levels/LevelGeneratorReborn.h"

#include <algorithm>
#include <cmath>

#include "data/SaveLoadController.h"
#include "data/UserDataController.h"
#include "levels/LevelController.h"
#include "levels/LevelWalk.h"
#include "platform/core/GameObject.h"
#include "platform/core/FrameTimes.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Storage.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/TilemapCollider2D.h"
#include "platform/render/Tilemap.h"
#include "play/GameStateMachine.h"
#include "play/LoadingTooltip.h"
#include "play/MainGameController.h"
#include "play/PanelRunningGame.h"
#include "play/UIManager.h"

namespace {
std::string CellText(Vec3Int c) { return Format("({0}, {1}, {2})", c.x, c.y, c.z); }
}  // namespace

Vec3Int LevelGeneratorReborn::AngleToVector(int angle) {
    double a = angle * 0.017453292;
    return {int(4 * std::lround(std::cos(a))), int(4 * std::lround(std::sin(a))), 0};
}

void LevelGeneratorReborn::Init(MainGameController* controller) {
    gameController = controller;
    userDataController = controller ? controller->userDataController : Ref<UserDataController>();
    if (controller)
        if (LevelController* lc = controller->levelController.Get()) lc->InitTilemapManager();
    UserDataController* udc = userDataController.Get();
    currentWorldData = udc ? udc->currentLoadedData.loadedWorldData : nullptr;
    if (!currentWorldData) {
        StopRun("level generator: no world is loaded");
        return;
    }
    const WorldData& world = *currentWorldData;
    savePath = Storage::PathOf(WorldFolderPath(world.id));
    resourceUrlJson = WorldFolderPath(world.id) + "level_";
    minLevel = world.generatedLevel;
    maxLevel = std::min(minLevel + 10, world.levelCount);
    Log::Info(Format("min level: {0}", minLevel));
    layerMask = LayerMask::NameToLayer(layerName);
    stoppedOnError = false;

    if (world.progress != 1 && minLevel < world.progress + 50 && minLevel < world.levelCount) {
        running_ = true;
        if (UIManager* ui = controller->uIManager.Get()) panelRunningGame = ui->panelRunningGame;
        if (PanelRunningGame* panel = panelRunningGame.Get()) {
            panel->Show(controller);
            panel->ShowLoadingTooltip();
        }
        StartTask(DelayRunFunc(1.0f));
    } else {
        FinishGenerate();
    }
}

Task LevelGeneratorReborn::DelayRunFunc(float seconds) {
    co_await WaitForSeconds(seconds);
    GenerateLevel();
}

void LevelGeneratorReborn::RemoveGridChild() {
    GameObject* g = grid.Get();
    if (!g) return;
    for (size_t i = 0; i < g->childCount(); ++i) GameObject::Destroy(g->GetChild(i));
}

Tilemap* LevelGeneratorReborn::CreateNewTimemap() {
    GameObject* obj = GameObject::Create("Current Tile", grid.Get());
    Tilemap* map = obj->AddComponent<Tilemap>();
    map->tileAnchor = {0, 0, 0};
    obj->AddComponent<TilemapRenderer>()->chunkCullingBounds = {8, 8, 8};
    obj->AddComponent<TilemapCollider2D>();
    currentTile = map;
    return map;
}

void LevelGeneratorReborn::GenerateLevel() {
    // One level a pass; the levels of a run are made back to back within this frame.
    while (true) {
        CreateNewTimemap();
        listTileJsonData.clear();
        listActionJsonData.clear();
        tileCount = 0;
        std::optional<int> heading = InitLevel();
        if (!heading) return;  // the run has been stopped
        std::optional<TileMapJsonData> level = LayOutLevel(minLevel, *heading);
        if (!level) {
            StopRun(Format("level_{0} could not be laid out; the run ends with level_{1}", minLevel, minLevel - 1));
            return;
        }
        FinishLevelBox();
        currentTileMapJsonData = std::move(*level);
        currentTileMapJsonData.name = Format("level_{0}", minLevel);
        if (Tilemap* map = currentTile.Get()) map->gameObject()->name = currentTileMapJsonData.name;

        const std::string file = savePath + currentTileMapJsonData.name + ".json";
        FrameTimes::Mark("make");
        try {
            Storage::CreateFolders(savePath);
            Storage::WriteText(file, LevelFileText(currentTileMapJsonData));
        } catch (const std::exception& e) {
            stoppedOnError = true;
            StopRun(Format("level file {0} could not be written: {1}", file, e.what()));
            return;
        }
        UserDataController* udc = userDataController.Get();
        if (udc) {
            udc->SetMinLevelUserData(minLevel);
            udc->SetLoadedDataToUserData(currentWorldData->id);
            try {
                SaveLoadController::LocalSaveJson();
            } catch (const std::exception& e) {
                stoppedOnError = true;
                StopRun(Format("the player record could not be saved after {0}: {1}", file, e.what()));
                return;
            }
        }

        minLevel += 1;
        if (minLevel >= maxLevel) break;
        const int percent = (minLevel - maxLevel) * 10 + 100;
        if (PanelRunningGame* panel = panelRunningGame.Get())
            if (LoadingTooltip* tip = panel->tooltipLoading.Get()) tip->UpdateLoadingPercent(std::to_string(percent));
    }
    FinishGenerate();
}

std::optional<int> LevelGeneratorReborn::InitLevel() {
    const int n = minLevel - 1;
    const std::string shipped = resourceUrlJson + std::to_string(n);
    // Within a run the level before is the one this run has just written: its record is still
    // here, so it is not read and parsed back (a quarter of a run's time). It has been placed
    // already, since the run's first level placed its own predecessor.
    if (initFirstTilemap && currentTileMapJsonData.name == LevelFileName(n) &&
        !currentTileMapJsonData.listTileJsonData.empty() && !Resources::LoadText(shipped)) {
        Log::Info("read: " + shipped);
        return currentTileMapJsonData.listTileJsonData.back().angle;
    }
    std::optional<std::string> text = Resources::LoadText(shipped);
    std::string source = shipped;
    try {
        if (!text) {
            Log::Info("read: " + shipped);
            source = Storage::PathOf(shipped + ".json");
            text = Storage::ReadText(shipped + ".json");
        }
    } catch (const std::exception& e) {
        stoppedOnError = true;
        StopRun(Format("the level before level_{0} cannot be read: {1}", minLevel, e.what()));
        return std::nullopt;
    }
    if (!text) {
        stoppedOnError = true;
        StopRun(Format("the level before level_{0} does not exist: {1}", minLevel, source));
        return std::nullopt;
    }
    TileMapJsonData before;
    try {
        before = ParseLevelFile(*text, source);
        LevelController* lc = gameController ? gameController->levelController.Get() : nullptr;
        if (lc)
            if (std::optional<std::string> why = lc->InvalidLevelReason(before)) throw std::runtime_error(*why);
        if (before.listTileJsonData.empty()) throw std::runtime_error("its tile list is empty");
        if (!initFirstTilemap) {
            initFirstTilemap = true;
            if (lc) {
                GameObject* placed = lc->CreateTileMapFromJsonData(before);
                placed->SetParent(grid.Get(), true);
                if (GameObject* last = placed->Find("LastPos"))
                    if (Tilemap* map = currentTile.Get()) map->gameObject()->SetPosition(last->Position());
            }
        }
    } catch (const std::exception& e) {
        stoppedOnError = true;
        StopRun(Format("the level before level_{0} is not a level: {1}: {2}", minLevel, source, e.what()));
        return std::nullopt;
    }
    return before.listTileJsonData.back().angle;
}

void LevelGeneratorReborn::StartTrack(int h) {
    listTileJsonData.clear();
    listActionJsonData.clear();
    const Vec3Int origin{0, 0, 0};
    CreateTileJson(h, origin, 16, *startTile);
    CreateTileJson(h, origin + AngleToVector(h) * 2, 4, *baseTile);
    tileCount = 2;
}

std::optional<TileMapJsonData> LevelGeneratorReborn::LayOutLevel(int fileNumber, int startHeading) {
    const int worldId = currentWorldData ? currentWorldData->id : 0;
    const int tileLimit = baseTileLimit + fileNumber;
    const int difficulty = std::clamp(baseDifficult - (fileNumber / 10) - 2 * worldId, 4, 100);
    for (int attempt = 1; attempt <= MAX_LAYOUT_TRIES; ++attempt) {
        StartTrack(startHeading);
        if (LayOutOnce(tileLimit, difficulty) == Layout::Blocked) {
            Log::Info(Format("level_{0}: all four headings are blocked", fileNumber));
            return std::nullopt;
        }
        TileMapJsonData level(LevelFileName(fileNumber), listTileJsonData, listActionJsonData);
        LevelWalkResult walk = WalkLevel(level);
        if (walk) {
            ++laidCount;
            return level;
        }
        ++relaidCount;
        Log::Info(Format("level_{0} cannot be won ({1}); laying it out again", fileNumber, walk.reason));
    }
    Log::Info(Format("level_{0}: no winnable layout in {1} tries", fileNumber, MAX_LAYOUT_TRIES));
    return std::nullopt;
}

LevelGeneratorReborn::Layout LevelGeneratorReborn::LayOutOnce(int tileLimit, int difficulty) {
    if (tileCount >= tileLimit) return Layout::Done;
    const int endMargin = tileLimit - 5;
    const int turnThreshold = tileLimit / difficulty;
    while (true) {
        const int r = Random::Range(0, tileLimit);
        const TileJsonData last = listTileJsonData.back();
        const bool inside = tileCount >= 5 && tileCount < endMargin;
        if (last.jump) {
            CreateTileJson(last.angle, last.position + AngleToVector(last.angle), 4, *jumpTile, true, false);
            if (tileCount >= tileLimit) return Layout::Done;
            continue;
        }
        if (!last.blank && r < turnThreshold && inside) {
            if (!MakeTurn(last)) return Layout::Blocked;
        } else if (!last.blank && r >= turnThreshold && r < turnThreshold + 5 && inside) {
            const Vec3Int p = last.position + AngleToVector(last.angle);
            CreateActionJson(last.angle, p, true);
            CreateTileJson(last.angle, p, 4, *baseTile, false, true);
        } else {
            CreateTileJson(last.angle, last.position + AngleToVector(last.angle), 4, *baseTile);
        }
        tileCount += 1;
        if (tileCount >= tileLimit) return Layout::Done;
    }
}

bool LevelGeneratorReborn::MakeTurn(const TileJsonData& last) {
    dirArray.assign(baseDirArray.begin(), baseDirArray.end());
    while (true) {
        const int i = Random::Range(0, int(dirArray.size()));
        const int heading = dirArray[size_t(i)];
        dirArray.erase(dirArray.begin() + i);
        const Vec3Int checkPos = last.position + AngleToVector(heading);
        if (!HeadingBlocked(last, checkPos)) {
            CreateActionJson(heading, last.position, false);
            CreateTileJson(heading, checkPos, 4, *baseTile);
            return true;
        }
        if (dirArray.empty()) return false;
    }
}

bool LevelGeneratorReborn::HeadingBlocked(const TileJsonData& last, Vec3Int checkPos) const {
    for (const TileJsonData& t : listTileJsonData)
        if (t.position == checkPos) return true;
    // The ray runs in the scratch map's own cell coordinates taken as world coordinates, and the
    // layer number is read as a set of layer bits.
    const Vec2 origin(float(checkPos.x), float(checkPos.y));
    Vec2 dir(float(checkPos.x - last.position.x), float(checkPos.y - last.position.y));
    const float len = dir.Length();
    if (len > 0) dir = dir * (1.f / len);
    return bool(Physics2D::Raycast(origin, dir, 10.0f, uint32_t(layerMask)));
}

void LevelGeneratorReborn::FinishLevelBox() {
    Tilemap* map = currentTile.Get();
    if (!map || listTileJsonData.empty()) return;
    const TileJsonData& first = listTileJsonData.front();
    const TileJsonData& last = listTileJsonData.back();
    GameObject* obj = map->gameObject();
    BoxCollider2D* box = obj->AddComponent<BoxCollider2D>();
    box->size = {float(std::abs(first.position.x - last.position.x)), float(std::abs(first.position.y - last.position.y))};
    obj->layer = std::clamp(layerMask, 0, 31);
}

void LevelGeneratorReborn::CreateTileJson(int angle, Vec3Int position, int scale, const TileBase& tile) {
    CreateTileJson(angle, position, scale, tile, false, false);
}

void LevelGeneratorReborn::CreateTileJson(int angle, Vec3Int position, int scale, const TileBase& tile, bool blank,
                                          bool jump) {
    if (Log::Verbose()) Log::Debug(Format("create tile at: {0}, scale {1}, use {2}", CellText(position), scale, tile.name));
    listTileJsonData.emplace_back(tile.name, position, scale, angle, blank, jump);
}

void LevelGeneratorReborn::CreateActionJson(int angle, Vec3Int position, bool jump) {
    const int lastAngle = listTileJsonData.empty() ? angle : listTileJsonData.back().angle;
    if (Log::Verbose()) Log::Debug(Format("create action at: {0}, angle {1} ", CellText(position), angle));
    if (Log::Verbose()) Log::Debug(Format("condition: {0} - {1} ", angle, lastAngle));
    if (!jump && angle == lastAngle) return;
    listActionJsonData.emplace_back(angle, jump, Vec2(float(position.x), float(position.y)));
}

void LevelGeneratorReborn::StopRun(const std::string& why) {
    Log::Info(why);
    FinishGenerate();
}

void LevelGeneratorReborn::FinishGenerate() {
    running_ = false;
    MainGameController* gc = gameController.Get();
    if (gc && gc->gameStateMachine && gc->initState) gc->gameStateMachine->ChangeState(gc->initState);
    if (PanelRunningGame* panel = panelRunningGame.Get())
        if (LoadingTooltip* tip = panel->tooltipLoading.Get()) tip->Hide();
}
