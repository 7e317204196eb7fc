#pragma once
// Level tests: fixture tracks written as level files of a world that ships none, a player record
// saved in the temporary data directory, and the real play scene built by the game's builder.
#include <string>
#include <vector>

#include "levels/LevelFileData.h"
#include "play/Autoplay.h"
#include "tests/support/EngineTest.h"

class LevelController;
class LevelGeneratorReborn;
class MainGameController;
class UserDataController;
class GameState;

namespace leveltest {
/// A world that ships no level files.
inline constexpr int WORLD = 9;

/// Builds a track tile by tile the way the generator lays it: a start tile, then steps of four
/// cells (the first one eight), with turns and jumps that add their indicators.
class Track {
public:
    explicit Track(int startHeading, const std::string& name = "level_0");
    /// n straight tiles along the current heading.
    Track& Straight(int n);
    /// A turn at the last tile to `heading`, with the tile after the turn.
    Track& Turn(int heading);
    /// A take-off tile (with its jump indicator), the gap and the landing tile.
    Track& Jump();
    /// A tile of any kind at a cell, added last (to break a track on purpose).
    Track& Put(const char* kind, Vec3Int cell, int angle);
    TileMapJsonData Level() const { return data_; }

    /// The step along a heading: four cells.
    static Vec3Int StepOf(int heading);

private:
    Vec3Int Next() const;
    TileMapJsonData data_;
};

/// A short level of ordinary moves: ahead on the start heading, a turn left, a jump, a turn back
/// and a few tiles to the end, which keeps the start heading.
TileMapJsonData FixtureLevel(int fileNumber, int heading = 0);
}  // namespace leveltest

class LevelsSceneTest : public EngineTest {
protected:
    void SetUp() override;

    struct WorldSetup {
        int progress = 1;
        int levelCount = 10;
        int generatedLevel = 10;
    };
    /// Saves a record holding the fixture world, writes fixture files for the numbers in `files`,
    /// creates the player data owner and loads the record.
    void MakePlayer(WorldSetup world, const std::vector<int>& files, bool completeTutor = true);
    /// Opens the fixture world at `level`, loads "MainPlay" and runs its first frame.
    void EnterPlay(int level);

    MainGameController* Controller() const;
    LevelController* Levels() const;
    LevelGeneratorReborn* Generator() const;
    GameState* State() const;
    /// Runs frames with the perfect player tapping, until `done` holds or `maxFrames` pass.
    template <class F>
    bool PlayUntil(F done, int maxFrames);
    /// Runs frames (no taps) until `done` holds or `maxFrames` pass.
    template <class F>
    bool StepUntil(F done, int maxFrames) {
        for (int i = 0; i < maxFrames && !done(); ++i) Step(1);
        return done();
    }
    /// The text of a file in the data directory ("" when missing).
    std::string DataFile(const std::string& relative) const;
    static std::vector<int> Range(int from, int to);  ///< from .. to - 1

    UserDataController* udc = nullptr;
    Autoplay player;
};

template <class F>
bool LevelsSceneTest::PlayUntil(F done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        player.BeforeFrame();
        Step(1);
    }
    return done();
}
