#pragma once
// The level side of the play scene as a scene editor would set it: the tile kinds, the level
// holder, the indicator, the level-number label, the coin's placement, the level layer, and every
// value of the level controller, the tile map manager and the level generator.
//
// Templates are made as active objects under a holder that the scene keeps inactive, so copies of
// them come out active wherever they are placed.
#include <memory>

class GameObject;
class TileBase;
class LevelController;
class TilemapManager;
class LevelGeneratorReborn;

namespace scenes {

/// The physics layer of levels, and its name.
inline constexpr int LEVEL_LAYER = 8;
inline constexpr const char* LEVEL_LAYER_NAME = "Level";

/// Drawing order of the track: below the indicators, whose sprites take 1 and up.
inline constexpr int TILE_SORTING_ORDER = 0;

/// The six tile kinds. Only the gap is named "JumpTile"; the pass's end, corner and lone kinds
/// have names of their own, since the neighbour test reads "JumpTile" as a gap.
struct LevelTileKinds {
    std::shared_ptr<TileBase> baseTile;    ///< "BaseTile": straight track
    std::shared_ptr<TileBase> startTile;   ///< "cirle_big_2": the start platform
    std::shared_ptr<TileBase> gapTile;     ///< "JumpTile": no collision shape
    std::shared_ptr<TileBase> endTile;     ///< "EndTile": a track end (the pass's jumpTile)
    std::shared_ptr<TileBase> cornerTile;  ///< "CornerTile": a corner (the pass's rotateTile)
    std::shared_ptr<TileBase> aloneTile;   ///< "AloneTile": a tile without neighbours
};
/// Loads the pictures and makes the kinds (a new set each call).
LevelTileKinds MakeLevelTileKinds();

/// Names the level layer in the physics layer table.
void SetUpLevelLayer();

/// A level: tile map, tile map renderer, tile-map collider, box collider, child "Actions".
GameObject* MakeLevelHolderTemplate(GameObject* parent);
/// An indicator: an Actions with child "ActionSprite" holding the sprites "circle" and "symbol"
/// (an arrow for a turn, a leap for a jump: the symbol follows the move when it is set).
GameObject* MakeIndicatorTemplate(GameObject* parent);
/// The level-number label: a world-space canvas with a canvas group and a text below it.
GameObject* MakeLevelLabelTemplate(GameObject* parent);
/// Sets how coins sit on the track on a coin template: on the cell's centre, upright, level with
/// the tiles (a coin is placed with the template's own rotation).
void PlaceCoinTemplate(GameObject& coinTemplate);

/// The objects the level components are wired to.
struct LevelSceneParts {
    GameObject* templates = nullptr;     ///< inactive holder for the templates made here
    GameObject* tileMapGroup = nullptr;  ///< carries a Grid
    GameObject* debugLeft = nullptr;
    GameObject* debugRight = nullptr;
    GameObject* coinTemplate = nullptr;  ///< the runner's coin template (placement set here)
};
/// Makes the level templates and tile kinds and sets every editor value of the three components.
void SetUpLevels(LevelController& levelController, TilemapManager& tilemapManager, LevelGeneratorReborn& generator,
                 const LevelSceneParts& parts);

/// The level side of the play scene: what the scene builds, and what benchmarks and the fuzzer run.
struct LevelSide {
    LevelController* controller = nullptr;
    TilemapManager* tiles = nullptr;
    LevelGeneratorReborn* generator = nullptr;
};
/// Adds the three level components to `root`, wired by SetUpLevels to a new tile map group "Grid",
/// the markers "debugLeft" and "debugRight", and templates made under `templates` (the coin's
/// among them), and initialises the tile manager. Without a root or a templates holder, it makes a
/// "GameController" and an inactive "Templates" in the active scene.
LevelSide MakeLevelSide(GameObject* root = nullptr, GameObject* templates = nullptr);

}  // namespace scenes
