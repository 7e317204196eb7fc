#pragma once
// The runner: travels by itself along its heading, performs the next waiting move on a tap,
// jumps, and handles the end of a run and the revive.
//
// Headings are whole degrees counter-clockwise from +x. There is no timing window: a tap turns
// the runner wherever it is, and a mistimed one sends it off the track, which the level
// controller turns into the end of the run.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Tween.h"
#include "runner/Heading.h"
#include "runner/RunContext.h"

class Actions;
class ActionsController;
class Animator;
class BoxCollider2D;
class CameraManager;

class PlayerMovement : public Cloneable<PlayerMovement> {
public:
    float speed = 12;  ///< world units per second; set by the level controller before the first move
    const float baseSpeed = 12;
    Ref<ActionsController> actionsController;
    Ref<CameraManager> cameraManager;
    Ref<Actions> currentAction;             ///< the move being performed; at first the runner's own record
    Ref<Actions> lastAction;                ///< the last indicator taken from the track (for a revive)
    Vec3 dir;                               ///< direction of travel of the last frame
    float angleRad = 0;                     ///< heading of the last frame, radians
    bool jumping = false;                   ///< in the air: the level controller does not judge the runner
    int lastAngle = headings::NOT_SET_OFF;  ///< the heading travelled along; NOT_SET_OFF before the run starts
    TweenHandle rotateId, moveId, jumpId;
    Ref<Animator> animator;
    RunContext context;            ///< the scene's events, queue and camera (from InitMovement)
    float protectTime = 0;         ///< seconds of protection left after a revive (only the sign is used)
    float deltaTime = 0;           ///< the time step of the last movement frame
    Ref<BoxCollider2D> touchArea;  ///< the box the coins see
    Vec2 touchSize;                ///< its size standing still

    /// Takes the scene's queue, events and camera; adds the runner's own move record.
    void InitMovement(const RunContext& context);
    /// speed = baseSpeed + level / 10 (whole tens): 12 up to level 9, 13 from 10, 14 from 20.
    void UpdateSpeed(int level);
    /// One frame of travel (nothing while a snap move runs).
    void Movement();
    /// Starts the run along the start heading.
    void StartMove();
    /// Takes the next waiting indicator and performs its move; nothing when none is waiting.
    void PerformAction();
    /// Moves the runner to (x, y) in a straight line over speed / 12 * 0.5 s, then `callback`.
    void SnapToPos(Vec2 position, std::function<void()> callback);
    void OnGameOver();
    /// Puts the runner back on the last taken indicator (or reloads the scene without one).
    void Revive();
    /// A revive where no taken indicator is left (a run lost before a level's first move): back on
    /// the level's start point with its start heading; the revive tap sets it off along that.
    void ReviveAtStart(Vec3 position, int heading);
    /// The tap after a revive: one second of protection and the re-added move taken at once.
    void StartMoveRevive();

    /// Stretches the touch area back over the last `step` world units of travel.
    void SweepTouchArea(float step);

    /// The direction of a heading in whole degrees.
    static Vec3 Direction(int degrees);

private:
    bool revivedAtStart_ = false;
};
