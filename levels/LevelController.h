#pragma once
// Turns level files into tile maps with their indicators, keeps two levels in place (the one being
// run and the next, attached at its end), and judges once a frame whether the runner is still on
// the track: off it, the run is lost; onto the next level, the level is won, the next file is
// loaded and attached, and the runner moves on without a change of state.
//
// A world's last level has no file after it: a finish platform stands in its place, and running
// onto it wins the level and the world: the runner comes to rest on it, the record is saved and
// the play scene celebrates the world, from where the player goes back to the main screen. A level
// file the game made that cannot be read, is damaged or cannot be won is made again and played on
// in the same scene; a shipped file that is not a valid level, or a file that will never exist,
// returns to the main screen with one log line naming the file.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "levels/LevelFileData.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class GameObject;
class TilemapCollider2D;
class Actions;
class ActionsController;
class PlayerManager;
class PlayerMovement;
class TilemapManager;
class LevelGeneratorReborn;
class LevelHost;
class SoundManager;
class UserDataController;
class UserData;
class WorldData;

class LevelController : public Cloneable<LevelController> {
public:
    // --- set by the scene builder ---
    /// Parent (with a Grid) of the current and the next level; the current one is its first child.
    Ref<GameObject> tileMapGroup;
    /// Markers moved to the two points of the on-track test each time it runs.
    Ref<GameObject> debugLeft, debugRight;
    /// One indicator.
    Ref<Actions> actionTemplate;
    /// One level: tile map, tile-map collider, box collider, child "Actions".
    Ref<GameObject> tileMapHolderTemplate;

    // --- set by the code ---
    /// Holds the loaded level + 2 (the number of the file after the next one) once the first load
    /// is done; one more with each further load. In 64 bits, so a level near the int range has one.
    int64_t currentLevel = 0;
    /// "Kits/Levels/world_<id>/json/level_".
    std::string resourceUrlJson;
    Ref<GameObject> currentTilemap;
    Ref<GameObject> nextTilemap;
    Ref<TilemapCollider2D> levelCollider;
    Ref<TilemapCollider2D> nextCollider;
    /// Tile maps made by the load in progress, in file order.
    std::vector<Ref<GameObject>> levelLoadStack;
    Ref<GameObject> spawnPos;
    /// "Grid Passed Group": the last two finished levels.
    Ref<GameObject> passedGroup;
    Ref<PlayerMovement> playerMovement;
    Ref<ActionsController> actionsController;
    Ref<PlayerManager> playerManager;
    Ref<TilemapManager> tilemapManager;
    /// Holds the play scene's root controller, reached as the LevelHost the level code may ask.
    Ref<LevelHost> mainGameController;
    Ref<SoundManager> soundManager;
    Ref<UserDataController> userDataController;
    /// The record of userDataController (borrowed; the controller outlives the play scene).
    UserData* userData = nullptr;
    /// The loaded world: the record's own entry.
    std::shared_ptr<WorldData> currentWorld;

    /// Name of the finish platform that follows a world's last level.
    static constexpr const char* FINISH_NAME = "level_finish";

    /// Loads the first two levels, spawns the character on the current start point, sets its speed,
    /// then calls `callback` once. A missing or broken file reloads the scene or returns to the
    /// main screen instead (no callback).
    void Init(std::function<void()> callback);
    /// The on-track test; true when it has just declared the level won.
    bool CheckColliderForCurrentLevel();
    /// Builds one level's tile map object at the origin, with its start point, end point, box and
    /// indicators, and returns its root.
    GameObject* CreateTileMapFromJsonData(const TileMapJsonData& data);
    /// Takes the sibling TilemapManager and fills its table of tile kinds.
    void InitTilemapManager();

    /// Parks the current level, loads files level + 1 .. level + loadCount and chains them.
    void OnLoadLevelNew(int64_t level, int loadCount, std::function<void()> then);
    /// Answers "inside": true when both points lie inside the collider's shapes.
    static bool CheckPlayerOutsideLevel(const TilemapCollider2D* collider, Vec3 p1, Vec3 p2);
    void OnGameOver();
    void OnWin();

    /// True once the runner has reached the finish platform (nothing is judged any more).
    bool finished() const { return finished_; }

private:
    GameObject* CreateFinishPlatform(int fileNumber);
    void WinFollowUp();
    void FinishWorld();
    LevelGeneratorReborn* Generator() const;
    /// File n of the world, checked (LevelReader): a missing one starts the scene again (when the
    /// generator makes it) or returns to the main screen, and gives nothing; a bad generated one is
    /// made again at once; a bad shipped one returns to the main screen.
    std::optional<TileMapJsonData> ReadLevel(int fileNumber);
    /// Whether a point lies on the start tile of `level` (in its tile map).
    static bool OnStartTile(const GameObject* level, Vec3 point);
    void LeaveForMainScreen(const std::string& why);
    /// Hands the player record to the storage writer; a failed write is logged (in a later frame)
    /// and the game goes on.
    void SaveRecord();
    static void PutUnder(GameObject* obj, GameObject* parent);

    bool finished_ = false;
    bool leaving_ = false;
};
