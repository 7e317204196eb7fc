#pragma once
// A small play scene for the runner's tests: the player record with a chosen character, the play
// camera, a root object with the game controller (kept from starting its state machine: the
// tests drive the runner themselves), the runner's components as the play scene sets them up, a
// level controller holding the tile map group, and hand-made levels of four-cell tiles.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "tests/support/EngineTest.h"

class Actions;
class ActionsController;
class CameraManager;
class CoinTheme;
class LevelController;
class MainGameController;
class PlayerManager;
class PlayerMovement;
class TilemapCollider2D;
class UserDataController;

struct Move {
    Vec3Int cell;  ///< where the indicator stands
    int angle = 0;
    bool jump = false;
};

/// A straight run of tiles from `from`, `count` tiles of four cells along `heading`.
std::vector<Vec3Int> Straight(Vec3Int from, int heading, int count);

class RunnerTest : public EngineTest {
protected:
    void SetUp() override;
    /// The play scene's objects (the scene "MainPlay" builds them, and again when reloaded).
    void BuildScene();

    /// The chosen character of the record.
    void ChooseCharacter(int id, std::string color);
    /// A level under the tile map group: track tiles in `track`, gap tiles ("JumpTile", no
    /// collision shape) in `gaps`, a start point at the origin heading `startAngle`, and one
    /// indicator per move, in order, under its child "Actions".
    GameObject* MakeLevel(const std::string& name, const std::vector<Vec3Int>& track, const std::vector<Vec3Int>& gaps,
                          const std::vector<Move>& moves, int startAngle);
    /// Spawns the runner on the level's start point as the level controller does, sets its speed
    /// and readies the queue (the indicators of tile map 0 join it in the next frame).
    void SpawnRunner(GameObject* level, int levelNumber = 1);

    /// One frame of the running state, as far as the runner goes: the tap's move (with `tap`),
    /// travel, camera, then the on-track test unless the runner is in the air or protected.
    /// Returns false when the runner is off the track.
    bool RunFrame(bool tap = false, double dt = 1.0 / 60);
    /// Runs frames until the runner is off the track or `seconds` have passed; returns the
    /// seconds run when it left the track, or -1.
    double RunUntilOff(double seconds);
    /// Runs until the runner's position along `axis` (0: x, 1: y) reaches `value` (moving up or
    /// down towards it); false if it left the track first.
    bool RunTo(int axis, float value, double maxSeconds = 10);
    /// Both test points one unit to either side of the runner lie on the level's track.
    bool OnTrack(const GameObject* level) const;

    Vec3 RunnerPos() const;

    UserDataController* data = nullptr;
    GameObject* camera = nullptr;
    GameObject* holder = nullptr;
    GameObject* root = nullptr;
    GameObject* tileMapGroup = nullptr;
    MainGameController* controller = nullptr;
    PlayerManager* players = nullptr;
    CameraManager* cameraManager = nullptr;
    ActionsController* actions = nullptr;
    CoinTheme* coinTheme = nullptr;
    LevelController* levelController = nullptr;
    PlayerMovement* movement = nullptr;
    GameObject* currentLevel = nullptr;
    int swings = 0, jumps = 0, scores = 0;
    int sceneBuilds = 0;
};

/// An indicator as the level's template makes one: "ActionSprite" with sprites "circle" and
/// "symbol", greyed until it lights up.
GameObject* MakeIndicator(GameObject* parent, Vec3 position, int angle, bool jump);
