#pragma once
// Makes sure the level files ahead of the player exist. On each start of the play scene it
// compares the world's generation mark with the player's progress and, when the mark has fallen
// behind, lays out up to ten tracks one after another, each continuing the heading on which the
// level before it ended, writes each as a level file and saves the new mark, behind a loading
// tooltip. Then it hands over to the init state.
//
// Every laid-out track is walked as a perfect player would run it before it is written; a track
// that cannot be won (it runs over itself so that a gap, a later tile or its own end breaks it) is
// laid out again with new draws. A run always ends in the init state: on four blocked headings, a
// level that keeps failing, an unreadable predecessor file or a failed write, it keeps what it has
// written and stops.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "levels/LevelFileData.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class GameObject;
class Tilemap;
class TileBase;
class MainGameController;
class UserDataController;
class WorldData;
class PanelRunningGame;

class LevelGeneratorReborn : public Cloneable<LevelGeneratorReborn> {
public:
    // --- set by the scene builder ---
    /// Parent (with a Grid) of the scratch tile maps and the predecessor's tile map.
    Ref<GameObject> grid;
    std::shared_ptr<TileBase> baseTile;   ///< "BaseTile"
    std::shared_ptr<TileBase> startTile;  ///< "cirle_big_2"
    std::shared_ptr<TileBase> jumpTile;   ///< "JumpTile"
    int baseTileLimit = 100;
    int baseDifficult = 1;
    /// Physics layer of the generated levels' boxes.
    std::string layerName;

    // --- set by the code ---
    /// The number of the layer named layerName, used as a set of layer bits by the ray test.
    int layerMask = 0;
    int minLevel = 0;
    int maxLevel = 0;
    Ref<Tilemap> currentTile;
    std::vector<int> dirArray;
    std::array<int, 4> baseDirArray{0, 90, 180, 270};
    std::vector<TileJsonData> listTileJsonData;
    std::vector<ActionJsonData> listActionJsonData;
    int tileCount = 0;
    bool initFirstTilemap = false;
    TileMapJsonData currentTileMapJsonData;
    Ref<MainGameController> gameController;
    Ref<UserDataController> userDataController;
    std::shared_ptr<WorldData> currentWorldData;
    /// The world folder inside the per-user data directory.
    std::string savePath;
    std::string resourceUrlJson;
    Ref<PanelRunningGame> panelRunningGame;

    /// Most layouts of one level tried before the run gives up.
    static constexpr int MAX_LAYOUT_TRIES = 100;
    /// Layouts that failed the walk and were made again, since the component was created.
    int relaidCount = 0;
    /// Levels laid out (each counted once however often it was laid out again).
    int laidCount = 0;
    /// Set when the last run stopped because a file could not be read or written: starting the
    /// scene again would only fail the same way.
    bool stoppedOnError = false;

    /// Starts the run for the loaded world; changes to the init state before returning when
    /// nothing needs generating.
    void Init(MainGameController* gameController);
    /// Destroys every child of grid (scratch maps and the predecessor level).
    void RemoveGridChild();

    /// One level, then the next, until the run is done (all in one frame).
    void GenerateLevel();
    /// The step along a heading: four cells along one axis.
    static Vec3Int AngleToVector(int angle);
    /// The scratch tile map "Current Tile" under grid.
    Tilemap* CreateNewTimemap();
    /// Lays out level `fileNumber` starting on `startHeading`, again and again until the walk
    /// finds it winnable (at most MAX_LAYOUT_TRIES); nothing when it could not be made (four
    /// blocked headings, or no winnable layout). The ray test sees the scene's colliders, so the
    /// scene must be set up; the tool that makes the shipped level files uses it too.
    std::optional<TileMapJsonData> LayOutLevel(int fileNumber, int startHeading);

    void CreateTileJson(int angle, Vec3Int position, int scale, const TileBase& tile);
    void CreateTileJson(int angle, Vec3Int position, int scale, const TileBase& tile, bool blank, bool jump);
    void CreateActionJson(int angle, Vec3Int position, bool jump);

private:
    enum class Layout { Done, Blocked };
    /// Reads the predecessor file (minLevel - 1), places it once, and gives its last heading.
    std::optional<int> InitLevel();
    /// The first two tiles of a track on heading h.
    void StartTrack(int h);
    /// One layout attempt following the track rules.
    Layout LayOutOnce(int tileLimit, int difficulty);
    bool MakeTurn(const TileJsonData& last);
    bool HeadingBlocked(const TileJsonData& last, Vec3Int checkPos) const;
    void FinishLevelBox();
    Task DelayRunFunc(float seconds);
    void FinishGenerate();
    /// Ends the run early: logs why, keeps the files written so far.
    void StopRun(const std::string& why);

    bool running_ = false;
};
