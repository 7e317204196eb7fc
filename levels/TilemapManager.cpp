/*
 * Picks pictures and rotations for track tiles from which of their four sides are open, and adds
 * the labels and coins. InitTilemap fills the queue and starts the TilePass coroutine, which
 * labels a map and then hands its cells to RotateTile, one a frame. RotateTile and PlaceCoin take
 * no map argument: they work on the shared `tilemap` that the pass has set, and do nothing once it
 * is gone.
 */
#include "levels/TilemapManager.h"

#include <algorithm>
#include <cmath>

#include "levels/Level.h"
#include "levels/LevelController.h"
#include "levels/LevelFileData.h"
#include "levels/LevelHost.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Tilemap.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "runner/Coin.h"
#include "runner/Heading.h"

namespace {
/// The neighbour on side k (heading k * 90): four cells away.
Vec3Int SideOffset(int k) { return headings::Step(k * headings::QUARTER_TURN); }
}  // namespace

// The table is cleared first because emplace keeps an entry that already exists, so a changed tile
// kind would not get in. The gap's name leads to jumpTileOri; jumpTile is the picture for track
// ends.
void TilemapManager::Init() {
    tileDict.clear();
    tileDict.emplace(START_TILE, startTile);
    tileDict.emplace(BASE_TILE, baseTile);
    tileDict.emplace(JUMP_TILE, jumpTileOri);
}

void TilemapManager::InitTilemap(std::vector<Ref<GameObject>> list, LevelHost* controller) {
    // Takes effect at once, even while a pass is running: coins that pass still lays get the new
    // controller.
    gameController = controller;
    if (passRunning_) {
        // A pass is still visiting cells: the new maps wait behind it, so that each map is fitted
        // with its own neighbours only.
        for (auto& m : list) listQueueTilemap.push_back(m);
        return;
    }
    listQueueTilemap = std::move(list);
    if (!listQueueTilemap.empty()) StartTask(TilePass());
}

Task TilemapManager::TilePass() {
    passRunning_ = true;
    while (!listQueueTilemap.empty()) {
        GameObject* t = listQueueTilemap.front().Get();
        Tilemap* map = t && !t->IsDestroyed() ? t->GetComponent<Tilemap>() : nullptr;
        if (map) {
            // The Level must be there before the label is made, since SetLevelTextTilemap hands
            // the label's canvas group to it.
            if (!t->GetComponent<Level>()) t->AddComponent<Level>();
            SetLevelTextTilemap(t);
            tilemap = map;
            GameObject* holder = t->GetChild(0);
            actionCount = holder ? int(holder->childCount()) : 0;
            if (Log::Verbose()) Log::Debug(Format("{0} actionCount", actionCount));
            // Only cells that hold a tile take a frame; the pass never empties or fills a cell, so
            // the cells of the map now are the cells it visits, in the enumeration order.
            for (const Vec3Int& cell : map->Cells()) {
                // Looked up again for each cell, because the map can be destroyed during the frame
                // waited below.
                Tilemap* current = tilemap.Get();
                if (!current) break;  // the map went with its level
                TileBase* tile = current->GetTile(cell);
                if (!tile || tile->name == bigTileName) continue;
                RotateTile(cell);
                co_await NextFrame();
            }
        }
        // The map stays at the front while it is worked on and newcomers go to the back, so the
        // entry dropped here is the finished one.
        if (!listQueueTilemap.empty()) listQueueTilemap.erase(listQueueTilemap.begin());
    }
    tilemap = nullptr;
    passRunning_ = false;
}

int TilemapManager::RotateTile(Vec3Int cell) {
    Tilemap* map = tilemap.Get();
    if (!map) return 0;
    listEmptyAngle.clear();
    int marker = 99;
    bool sawEmpty = false;
    for (int k = 0; k < 4; ++k) {
        // Neighbours visited earlier may already carry their fitted picture. They still count as
        // track as long as that picture's name is not jumpTileName.
        TileBase* neighbour = map->GetTile(cell + SideOffset(k));
        if (marker == 99 && neighbour && sawEmpty && neighbour->name != jumpTileName) marker = k - 1;
        if (!neighbour || neighbour->name == jumpTileName) listEmptyAngle.push_back(float(k * 90));
        if (!neighbour) sawEmpty = true;
    }

    switch (listEmptyAngle.size()) {
        case 4: map->SetTile(cell, aloneTile); break;
        case 3: {
            // Finds where the run of three open sides starts, as it may wrap past 0. Open at 0, 90
            // and 270: the step from 90 to 270 is over 90, so the run is 270, 360, 450, and its
            // middle, 360, points away from the track side at 180.
            float o0 = listEmptyAngle[0];
            for (int j = 0; j < 2; ++j) {
                if (listEmptyAngle[j + 1] - listEmptyAngle[j] > 90) {
                    o0 = listEmptyAngle[j + 1];
                    break;
                }
            }
            float o[3] = {o0, o0 + 90, o0 + 180};
            std::sort(o, o + 3);
            if (Log::Verbose()) Log::Debug(Format("listEmptyAngle[1] {0} - {1} - {2}", o[2], o[1], o[0]));
            map->SetCellTransform(cell, o[1], 4.f);
            map->SetTile(cell, jumpTile);
            break;
        }
        case 2: {
            float d = listEmptyAngle[1] - listEmptyAngle[0];
            if (d == 180) {
                if (Random::Value() < 0.4f) PlaceCoin(cell);
                break;
            }
            // A corner turns to the last of its two open sides, going round. Empty at 0 and 90:
            // track follows at k = 2, so marker is 1 and the turn 90. Empty at 0 and 270: 270 + 90
            // = 360, the same as 0. Empty at 180 and 270: marker stays 99, and 99 * 90 = 8910 is
            // 24 full turns plus 270, so the 99 cannot be swapped for just another number.
            float rotation = d > 90 ? listEmptyAngle[1] + 90 : float(marker * 90);
            map->SetCellTransform(cell, rotation, 4.f);
            map->SetTile(cell, rotateTile);
            break;
        }
        default: break;
    }
    return 0;
}

void TilemapManager::PlaceCoin(Vec3Int cell) {
    GameObject* source = coinTemplate.Get();
    Tilemap* map = tilemap.Get();
    if (!source || !map) return;
    GameObject* owner = map->gameObject();
    GameObject* coin =
        GameObject::Clone(*source, Vec3(float(cell.x), float(cell.y), float(cell.z)), source->localEulerAngles);
    if (Coin* c = coin->GetComponent<Coin>()) {
        c->Init(LevelHost::RunnerContextOf(gameController.Get()));
        c->UpdateSprite();
    }
    coin->SetParent(owner, true);
    coin->localPosition += owner->Position();
}

std::string TilemapManager::LabelText(const std::string& tileMapName) {
    // The finish platform carries a star, like the progress counter of the running panel.
    if (tileMapName == LevelController::FINISH_NAME) return "\u2605";
    // A name without a level number gives an empty label.
    if (std::optional<int> n = LevelLabelNumber(tileMapName)) return std::to_string(*n);
    return "";
}

void TilemapManager::SetLevelTextTilemap(GameObject* tileMapObject) {
    GameObject* source = textLevelTemplate.Get();
    if (!tileMapObject || !source) return;
    GameObject* spawn = tileMapObject->Find("SpawnPos");
    GameObject* label = GameObject::Clone(*source, Vec3(0, 0, 0), Vec3(0, 0, 0));
    if (Text* text = label->GetComponentInChildren<Text>(true)) text->text = LabelText(tileMapObject->name);
    if (spawn) label->SetParent(spawn, true);
    label->localPosition = {0, 0, 0};
    label->localScale = {0.3f, 0.3f, 0.3f};
    CanvasGroup* group = label->GetComponent<CanvasGroup>();
    if (Level* level = tileMapObject->GetComponent<Level>()) level->Init(group);
}
