#pragma once
// Play scene tests: the real "MainPlay" scene, built by the game's own scene builder, on fixture
// levels of a world that ships no files (written to the temporary data directory), with a player
// record saved there first. Taps go through Input like a finger's.
#include <string>
#include <vector>

#include "levels/LevelFileData.h"
#include "play/MainGameController.h"
#include "tests/support/EngineTest.h"

class UserDataController;
class GoogleMobileAdManager;
class PlayerMovement;
class Tooltip;

namespace playtest {
/// A fixture world: id 9, levels 1..levelCount, every file present, nothing to generate.
inline constexpr int WORLD = 9;

/// A level with one straight run from the start tile along heading 0, a turn to 90 at x = turnAt,
/// a few tiles up, a turn back to 0 and two tiles to the end. Its first move stands `turnAt`
/// units from the start point.
TileMapJsonData FixtureLevel(int fileNumber, int turnAt = 36);
/// The start disc, track along +x to a take-off tile at 24, a gap at 28, and track again from 32
/// to 48; one move, the jump at 24.
TileMapJsonData GapLevel(int fileNumber);
}  // namespace playtest

class PlayTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Saves a record with the fixture world (at `progress`) and the shipped characters, writes
    /// level files 0..files-1, creates the player data owner and loads the record.
    void MakePlayer(bool completeTutor, int progress = 1, int files = 10, int coins = 0);
    /// Opens the fixture world at `level` and loads "MainPlay"; runs the frame that builds it.
    void EnterPlay(int level);

    MainGameController* Controller() const;
    GameState* State() const;
    PlayerMovement* Movement() const;
    Tooltip* TutorTooltip() const;
    /// The moves waiting in the runner's queue.
    static size_t QueueLength(MainGameController* gc);
    /// A tap at a point of the 1080x1920 reference (down and up in the next frame's input).
    void TapReference(Vec2 p);
    /// A tap on the screen centre of an object's rect.
    void TapObject(GameObject* go);
    /// A tap over the open track (not over any UI element).
    void TapTrack() { TapReference({540, 420}); }
    /// Steps until `done` holds or `maxFrames` pass; true when it held.
    template <class F>
    bool StepUntil(F done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step(1);
        }
        return done();
    }
    /// A finished tutorial on level 1 of the fixture world (with files 0..2 replaced by gap levels
    /// when `gapLevels`), running after the first tap with the next indicator known.
    void StartRunPastFirstTap(bool gapLevels);
    /// The run has ended (the end state is up).
    bool Lost() const;
    /// Steps until the runner is on the next indicator (the last frame before passing it), then
    /// taps the track; false when no indicator came within `maxFrames`.
    bool TapOnNextIndicator(int maxFrames = 1200);

    UserDataController* udc = nullptr;
    GoogleMobileAdManager* ads = nullptr;
    /// Whether the simulated ads SDK fills video requests (set before SetUp runs).
    bool adsFill = true;
};
