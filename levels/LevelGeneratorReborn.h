#pragma once
// Makes sure the level files ahead of the player exist, each track continuing the heading on
// which the level before it ended.
//
// While the play scene runs, the files a player will need are made ahead of the runner: whenever
// fewer than AHEAD files lie written after the level being played, the next one is laid out,
// walked and written in slices of at most SLICE_SECONDS a frame (a task on the main thread, which
// runs the same on every target; a phone's browser has no threads). Each written file moves the generation mark and saves the
// record. Once every file up to the world's last level exists nothing is made again, and a written
// file is never rewritten.
//
// The scene-start run is the fallback for a player who outran the making (or a file that went
// missing): when a file the scene needs at once is missing, up to ten files are made from it in
// one frame behind the loading tooltip, after a second's wait. Then it hands over to the init state.
// Both go through one queue of jobs; each job is the plain layout of LevelLayout, and one place
// writes a made file and saves the record once it has landed.
//
// The files ahead that exist already are read and walked ahead of the runner in the same slices,
// so a file the game made that cannot be read, is damaged, or cannot be won is found before the
// level controller needs it, and the controller takes the checked level from memory. Such a file
// is made again byte for byte (a file's draws depend only on the game's seed, its world and its
// number), the bad entry is set aside, and the new file written; play goes on in the same scene.
//
// Every laid-out track is walked as a perfect player would run it before it is written; a track
// that cannot be won, or that meets four blocked headings at a turn, is laid out again with new
// draws. Files are written by the storage writer, so no frame waits for the disk; a file that could
// not be written is kept in memory for the play scene to run (LevelInMemory) and written again later.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "levels/LevelFileData.h"
#include "levels/LevelLayout.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"

class LevelHost;
class LevelWalker;
class UserDataController;
class WorldData;

class LevelGeneratorReborn : public Cloneable<LevelGeneratorReborn> {
public:
    // --- set by the scene builder ---
    int baseTileLimit = 100;
    int baseDifficult = 1;

    // --- set by the code ---
    /// The first file of the scene-start run, then the file it is at.
    int minLevel = 0;
    /// One past the last file of the scene-start run.
    int maxLevel = 0;
    /// The record most recently made.
    TileMapJsonData currentTileMapJsonData;
    /// The play scene's root controller (the loading tooltip, the hand-over to the init state).
    Ref<LevelHost> gameController;
    Ref<UserDataController> userDataController;
    std::shared_ptr<WorldData> currentWorldData;
    /// The world folder inside the per-user data directory.
    std::string savePath;
    std::string resourceUrlJson;

    /// Files kept written after the level being played.
    static constexpr int AHEAD = 5;
    /// CPU time a frame gives to making ahead.
    static constexpr double SLICE_SECONDS = 0.001;
    /// Most files one run at the scene's start makes (the scene starts again for more).
    static constexpr int MAX_RUN_FILES = 500;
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
    /// Files ahead read and walked before the level controller needed them.
    int checkedAheadCount = 0;
    /// Generated files made again because they could not be read, were damaged or not winnable.
    int remadeCount = 0;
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
    /// A level this scene holds already: made here (written or not) or read and walked ahead.
    const TileMapJsonData* ReadyLevel(int fileNumber) const;
    /// A level is being made ahead of the runner (over this and the next frames).
    bool MakingAhead() const { return makingAhead_; }
    /// Forgets what it knows of the files ahead (one was set aside or found missing).
    void FilesChanged();
    /// Makes file `fileNumber` again at once, in memory, from the level before it (made again too
    /// when it is a generated file that is bad), sets the bad entry aside and hands the new file to
    /// the writer. Nothing when it cannot be made (a shipped or missing level before it).
    std::optional<TileMapJsonData> MakeAgain(int fileNumber, const std::string& why);

    /// One level, then the next, until the scene-start run is done (all in one frame).
    void GenerateLevel();
    /// Lays out level `fileNumber` of the loaded world starting on `startHeading` (LevelLayout),
    /// drawing from the file's own stream; nothing when no layout could be made.
    std::optional<TileMapJsonData> LayOutLevel(int fileNumber, int startHeading);
    /// The same with the given draws (the tool that makes the shipped level files draws every
    /// file of a world from one stream).
    std::optional<TileMapJsonData> LayOutLevel(int fileNumber, int startHeading, RandomStream& draws);
    LevelLayoutRules Rules() const { return {baseTileLimit, baseDifficult}; }

private:
    /// One entry of the job queue: a file to make, for the scene-start run or ahead of the runner.
    struct Job {
        int fileNumber = 0;
        bool sceneStart = false;
        std::shared_ptr<LevelLayoutJob> layout;  // shared: a component is copyable
    };
    /// A file ahead being read and walked.
    struct Check;
    Task DelayRunFunc(float seconds);
    void FinishGenerate();
    /// Ends the run early: logs why, keeps the files written so far.
    void StopRun(const std::string& why);
    /// Starts the layout of a job (the heading of the level before it); false when it cannot be
    /// had, and the job is dropped.
    bool StartJob(Job& job);
    /// Works on the front job until it is done, or for one slice when `sliced`; true when done.
    bool Work(Job& job, bool sliced, double deadline);
    /// A job's layout is done: counts it, keeps the record, writes the file.
    bool Landed(Job& job);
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
    /// Keeps a level that is known to be good for the level controller (a few at most).
    void KeepReady(const TileMapJsonData& level);

    // Making ahead while the scene runs.
    Task MakeAhead();
    /// The next file to make ahead of the level being played, or -1.
    int NextFileAhead();
    /// The next file ahead that exists and has not been checked yet, or -1.
    int NextFileToCheck();
    /// Reads and walks file n ahead (one slice); true when done with it.
    bool CheckAhead(Check& check, double deadline);
    /// The last heading of file n - 1, from what this scene made or from its file (a bad generated
    /// file made again on the way); nothing when it cannot be had. `depth` bounds the files made again.
    std::optional<int> HeadingBefore(int n, int depth = 0);
    /// The start heading of file n + 1 when it exists and is good, so that a file made again still
    /// ends where its successor starts.
    std::optional<int> HeadingAfter(int n) const;
    /// Lays out file n on `heading` at once; when `endHeading` is given, layouts that do not end on
    /// it are made again with the next draws (a file of the same seed ends there at the first one).
    std::optional<TileMapJsonData> LayOutAtOnce(int n, int heading, std::optional<int> endHeading);

    bool running_ = false;
    /// The scene-start run showed the loading tooltip (it hides it when done).
    bool tooltipShown_ = false;
    bool aheadStopped_ = false;
    bool makingAhead_ = false;
    /// Files from the one after the level being played up to this one are known to exist.
    int knownReady_ = -1;
    /// Files up to this one have been read and walked ahead (or made here).
    int checkedUpTo_ = -1;
    std::deque<Job> jobs_;
    std::shared_ptr<Check> check_;
    /// Levels known good: made here or checked ahead, for the level controller to take.
    std::vector<TileMapJsonData> ready_;
    /// Levels made whose files could not be written yet.
    std::vector<TileMapJsonData> unsaved_;
    /// Levels whose files are on their way to the disk (handed to the writer, outcome not back).
    std::vector<TileMapJsonData> writing_;
    double nextRetry_ = 0;
};
