#pragma once
// Makes sure the level files ahead of the player exist, each track continuing the heading on
// which the level before it ended.
//
// While the play scene runs, the files a player will need are made ahead of the runner: whenever
// fewer than AHEAD files lie written after the level being played, the next one is laid out,
// walked and written in slices of at most SLICE_SECONDS a frame (a task on the main thread, so it
// may read the scene's physics like the scene-start run, and runs the same on every target; a
// phone's browser has no threads). Each written file moves the generation mark and saves the
// record. Once every file up to the world's last level exists nothing is made again, and a written
// file is never rewritten.
//
// The scene-start run is the fallback for a player who outran the making (or a file that went
// missing): when a file the scene needs at once is missing, up to ten files are made from it in
// one frame behind the loading tooltip, after a second's wait. Then it hands over to the init state.
//
// Every laid-out track is walked as a perfect player would run it before it is written; a track
// that cannot be won (it runs over itself so that a gap, a later tile or its own end breaks it), or
// that meets four blocked headings at a turn, is laid out again with new draws. Each file draws
// from a stream of its own, seeded from the game's seed, the world and the file number, so a file
// is the same whenever and however it is made. Files are written by the storage writer, so no frame
// waits for the disk; a file that could not be written is kept in memory for the play scene to run
// (LevelInMemory) and written again later.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "levels/LevelFileData.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"

class GameObject;
class Tilemap;
class TileBase;
class LevelHost;
class UserDataController;
class WorldData;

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
    /// The play scene's root controller (the loading tooltip, the hand-over to the init state).
    Ref<LevelHost> gameController;
    Ref<UserDataController> userDataController;
    std::shared_ptr<WorldData> currentWorldData;
    /// The world folder inside the per-user data directory.
    std::string savePath;
    std::string resourceUrlJson;

    /// Most layouts of one level tried before the run gives up.
    static constexpr int MAX_LAYOUT_TRIES = 100;
    /// Files kept written after the level being played.
    static constexpr int AHEAD = 5;
    /// CPU time a frame gives to making ahead.
    static constexpr double SLICE_SECONDS = 0.001;
    /// Most files one run at the scene's start makes (the scene starts again for more).
    static constexpr int MAX_RUN_FILES = 500;
    /// Longest track laid, in counted tiles (a damaged record can claim any file number).
    static constexpr int MAX_TILE_LIMIT = 20000;
    /// When above 0, a frame's slice of making ahead is this many steps of work (layout passes or
    /// walk stretches) instead of SLICE_SECONDS of the clock: runs that count what was made ahead
    /// (tests, soaks) then do not depend on the machine's load.
    int aheadSliceSteps = 0;
    /// Levels made ahead of the runner while the scene ran.
    int madeAheadCount = 0;
    /// Layouts that failed the walk and were made again, since the component was created.
    int relaidCount = 0;
    /// Levels laid out (each counted once however often it was laid out again).
    int laidCount = 0;
    /// Set when the last run stopped because a file could not be read or written: starting the
    /// scene again would only fail the same way.
    bool stoppedOnError = false;

    /// Starts the run for the loaded world; changes to the init state before returning when
    /// nothing needs generating. Making ahead starts with the next frame.
    void Init(LevelHost* gameController);
    /// Whether file `fileNumber` of the loaded world is one this generator makes when it is missing.
    bool WillMake(int fileNumber) const;
    /// A level made in this scene whose file could not be written, or nothing.
    const TileMapJsonData* LevelInMemory(int fileNumber) const;
    /// A level is being made ahead of the runner (over this and the next frames).
    bool MakingAhead() const { return makingAhead_; }
    /// Forgets what it knows of the files ahead (one was set aside or found missing).
    void FilesChanged() { knownReady_ = -1; }
    /// Destroys every child of grid (scratch maps and the predecessor level).
    void RemoveGridChild();

    /// One level, then the next, until the run is done (all in one frame).
    void GenerateLevel();
    /// The step along a heading: four cells along one axis.
    static Vec3Int AngleToVector(int angle);
    /// The scratch tile map "Current Tile" under grid.
    Tilemap* CreateNewTimemap();
    /// Lays out level `fileNumber` starting on `startHeading`, again and again until the walk
    /// finds it winnable (at most MAX_LAYOUT_TRIES); nothing when no layout could be made. Draws
    /// from the file's own stream. The ray test sees the scene's colliders, so the scene must be
    /// set up.
    std::optional<TileMapJsonData> LayOutLevel(int fileNumber, int startHeading);
    /// The same with the given draws (the tool that makes the shipped level files draws every
    /// file of a world from one stream).
    std::optional<TileMapJsonData> LayOutLevel(int fileNumber, int startHeading, RandomStream& draws);
    /// The seed of a file's own stream.
    static uint64_t LevelSeed(uint64_t gameSeed, int worldId, int fileNumber);

    void CreateTileJson(int angle, Vec3Int position, int scale, const TileBase& tile);
    void CreateTileJson(int angle, Vec3Int position, int scale, const TileBase& tile, bool blank, bool jump);
    void CreateActionJson(int angle, Vec3Int position, bool jump);

private:
    /// One level's making, resumable between frames.
    struct Job;
    enum class Pass { More, Done, Blocked };
    /// Works on `job` until it is done or `deadline` (steady clock seconds, 0: none) has passed,
    /// or with `steps` above 0 until that many steps are done instead; true when done.
    bool Advance(Job& job, double deadline, int steps = 0);
    /// Reads the predecessor file (minLevel - 1), places it once, and gives its last heading.
    std::optional<int> InitLevel();
    /// The first two tiles of a track on heading h.
    void StartTrack(int h);
    /// One pass of the layout loop following the track rules.
    Pass LayOutPass(int tileLimit, int endMargin, int turnThreshold, RandomStream& draws);
    bool MakeTurn(const TileJsonData& last, RandomStream& draws);
    bool HeadingBlocked(const TileJsonData& last, Vec3Int checkPos) const;
    void FinishLevelBox();
    Task DelayRunFunc(float seconds);
    void FinishGenerate();
    /// Ends the run early: logs why, keeps the files written so far.
    void StopRun(const std::string& why);
    /// Hands a made level's file to the storage writer; once it has landed, the mark moves to it
    /// and the record is saved (after the file, on the same writer). A write that fails keeps the
    /// level in memory, to be written again later. False when the storage refused it at once.
    bool WriteLevel(const TileMapJsonData& level);
    /// A level file's write has landed (`error` empty) or failed: on the main thread.
    void WriteLanded(const std::string& name, const std::string& error, int code);
    bool Missing(int fileNumber) const;
    /// The first file to make so that files `from` .. `to` exist: the first missing one among
    /// them, or below it the first of the missing files it continues; -1 when none is missing.
    int FirstNeeded(int from, int to) const;

    // Making ahead while the scene runs.
    Task MakeAhead();
    /// The next file to make ahead of the level being played, or -1.
    int NextFileAhead();
    /// The last heading of file n - 1, from what this scene made or from its file; nothing when it
    /// cannot be had (a damaged generated predecessor is set aside, to be made again).
    std::optional<int> HeadingBefore(int n);

    bool running_ = false;
    /// The scene-start run showed the loading tooltip (it hides it when done).
    bool tooltipShown_ = false;
    bool aheadStopped_ = false;
    bool makingAhead_ = false;
    /// Files from the one after the level being played up to this one are known to exist.
    int knownReady_ = -1;
    int knownFrom_ = -1;
    /// Levels made whose files could not be written yet.
    std::vector<TileMapJsonData> unsaved_;
    /// Levels whose files are on their way to the disk (handed to the writer, outcome not back).
    std::vector<TileMapJsonData> writing_;
    double nextRetry_ = 0;
};
