#pragma once
// Holds the table that turns the tile kind names of level files into tile kinds, and fits the
// tiles of newly loaded levels: a pass per tile map puts the level-number label on its start point,
// then visits one tile a frame and gives ends, corners and lone tiles their rotated pictures,
// laying a coin now and then on a straight piece. The layout stays as loaded.
//
// One pass runs at a time: tile maps handed over while a pass is still visiting cells wait their
// turn in the queue, so no map is ever fitted with another map's neighbours.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class GameObject;
class Tilemap;
class TileBase;
class LevelHost;

class TilemapManager : public Cloneable<TilemapManager> {
public:
    // --- set by the scene builder ---
    std::shared_ptr<TileBase> jumpTile;     ///< track ends (one track neighbour), rotated
    std::shared_ptr<TileBase> rotateTile;   ///< corners (track neighbours on adjacent sides), rotated
    std::shared_ptr<TileBase> aloneTile;    ///< tiles without a track neighbour
    std::shared_ptr<TileBase> baseTile;     ///< "BaseTile"
    std::shared_ptr<TileBase> startTile;    ///< "cirle_big_2"
    std::shared_ptr<TileBase> jumpTileOri;  ///< "JumpTile", the gap
    /// The level-number label: a world-space canvas with a canvas group and a text below it.
    Ref<GameObject> textLevelTemplate;
    /// A coin.
    Ref<GameObject> coinTemplate;

    // --- set by the code ---
    std::map<std::string, std::shared_ptr<TileBase>> tileDict;
    std::string jumpTileName = "JumpTile";
    std::string bigTileName = "cirle_big_2";
    /// The tile map of the running pass.
    Ref<Tilemap> tilemap;
    /// Tile maps waiting for the pass; the first is the one being worked on.
    std::vector<Ref<GameObject>> listQueueTilemap;
    int actionCount = 0;
    /// The scene that hands the coins their run (may be empty: coins then raise nothing).
    Ref<LevelHost> gameController;
    /// Headings of the open sides found by the last RotateTile.
    std::vector<float> listEmptyAngle;

    /// Builds tileDict anew.
    void Init();
    /// Queues the tile maps for the pass and starts it when none is running.
    void InitTilemap(std::vector<Ref<GameObject>> list, LevelHost* gameController);
    /// Puts the level-number label on a tile map's start point.
    void SetLevelTextTilemap(GameObject* tileMapObject);
    /// Fits one cell of `tilemap` to its neighbours; returns 0.
    int RotateTile(Vec3Int cell);
    /// True while a pass is visiting cells.
    bool passRunning() const { return passRunning_; }

    /// Text the label shows for a tile map of this name ("level_12" -> "13"; a star on the finish).
    static std::string LabelText(const std::string& tileMapName);

private:
    Task TilePass();
    void PlaceCoin(Vec3Int cell);
    bool passRunning_ = false;
};
