#include "runner/PlayerMovement.h"

#include <cmath>

#include "data/UserDataController.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics2D.h"
#include "platform/services/Haptics.h"
#include "runner/Actions.h"
#include "runner/ActionsController.h"
#include "runner/CameraManager.h"
#include "runner/Heading.h"
#include "runner/PlayerActions.h"
#include "runner/PlayerLook.h"

namespace {
// Buzz lengths: a tick for a move, a longer one for a lost run.
constexpr int MOVE_BUZZ_MS = 18;
constexpr int LOSS_BUZZ_MS = 220;

/// A buzz, unless the player has turned the sound off (the switch silences the phone entirely).
void Buzz(int milliseconds, float strength) {
    UserDataController* data = UserDataController::Instance;
    if (data && !data->userData.soundActive) return;
    Haptics::Vibrate(milliseconds, strength);
}
}  // namespace

Vec3 PlayerMovement::Direction(int degrees) {
    const Vec2 d = headings::Direction(float(degrees));
    return {d.x, d.y, 0};
}

void PlayerMovement::InitMovement(const RunContext& run) {
    context = run;
    actionsController = run.actions;
    cameraManager = run.camera;
    currentAction = gameObject()->AddComponent<PlayerActions>();
    animator = gameObject()->GetComponentInChildren<Animator>(true);
    touchArea = gameObject()->GetComponent<BoxCollider2D>();
    if (BoxCollider2D* box = touchArea.Get()) touchSize = box->size;
}

void PlayerMovement::UpdateSpeed(int level) { speed = baseSpeed + float(level / 10); }

void PlayerMovement::Movement() {
    if (moveId.IsRunning()) return;
    angleRad = headings::Radians(float(lastAngle));
    dir = {std::cos(angleRad), std::sin(angleRad), 0};
    deltaTime = Time::deltaTime();
    GameObject* self = gameObject();
    float step = deltaTime * speed;
    self->SetPosition(self->Position() + dir * step);
    protectTime -= deltaTime;
    SweepTouchArea(step);
}

void PlayerMovement::SweepTouchArea(float step) {
    // The coins see the runner's box at the next physics step, after this frame's travel: it is
    // stretched back over the stretch just run, so a long frame cannot carry the runner over a
    // coin. The character faces its heading, so local x is the way it ran.
    BoxCollider2D* box = touchArea.Get();
    if (!box) return;
    float scale = std::abs(gameObject()->localScale.x);
    float back = scale > 1e-6f ? step / scale : 0.f;
    box->size = {touchSize.x + back, touchSize.y};
    box->offset = {-back / 2, 0};
}

void PlayerMovement::StartMove() {
    Log::Info("start move");
    if (RunEvents* e = context.Events()) e->startedEvent.Invoke();
    Actions* own = currentAction.Get();
    int heading = own ? own->angle : lastAngle;
    lastAngle = heading;
    if (Animator* a = animator.Get()) a->SetTrigger("run-trigger");
    if (CameraManager* cam = cameraManager.Get()) cam->RotateCamera(heading);
}

void PlayerMovement::PerformAction() {
    ActionsController* queue = actionsController.Get();
    Actions* next = queue ? queue->GetNextAction() : nullptr;
    currentAction = next;
    if (!next) return;
    lastAction = next;
    queue->RemoveAction(0);

    GameObject* self = gameObject();
    int angle = next->angle;
    bool jump = next->jump;
    if (angle != lastAngle) {
        rotateId.Cancel();
        rotateId = Tween::RotateLocal(self, Vec3{0, 0, float(angle)}, 0.02f);
        lastAngle = angle;
        if (PlayerLook* look = gameObject()->GetComponent<PlayerLook>()) look->Turned();
        if (!jump) Buzz(MOVE_BUZZ_MS, 0.5f);
        if (RunEvents* e = context.Events()) e->swingEvent.Invoke();
    }
    if (CameraManager* cam = cameraManager.Get()) cam->RotateCamera(angle);

    if (jump) {
        if (Animator* a = animator.Get()) {
            a->SetTrigger("jump-trigger");
            a->speed = speed / baseSpeed;
        }
        jumping = true;
        Buzz(MOVE_BUZZ_MS, 0.7f);
        jumpId.Cancel();
        // Out to 1.2 times the size reached so far and back: 7.2 world units of travel in all.
        Ref<PlayerMovement> me(this);
        jumpId = Tween::Scale(self, self->localScale * 1.2f, 3.6f / speed).SetPingPong().OnComplete([me] {
            if (PlayerMovement* m = me.Get()) m->jumping = false;
        });
        if (RunEvents* e = context.Events()) e->jumpEvent.Invoke();
    }
}

void PlayerMovement::SnapToPos(Vec2 position, std::function<void()> callback) {
    GameObject* self = gameObject();
    Vec3 to{position.x, position.y, self->Position().z};
    moveId = Tween::Move(self, to, speed / 12.f * 0.5f);
    if (callback) moveId.OnComplete(std::move(callback));
}

void PlayerMovement::OnGameOver() {
    if (Animator* a = animator.Get()) a->SetTrigger("die-trigger");
    Buzz(LOSS_BUZZ_MS, 1.f);
}

void PlayerMovement::Revive() {
    if (Animator* a = animator.Get()) a->SetTrigger("revive-trigger");
    Actions* last = lastAction.Get();
    if (!last) {
        // No taken indicator is left to stand on (none taken yet, or dropped by a level load).
        if (context.Events() && context.reloadScene) context.reloadScene();
        return;
    }
    if (ActionsController* queue = actionsController.Get()) queue->ReAddAction(last);
    GameObject* self = gameObject();
    self->SetPosition(last->gameObject()->Position());
    // Undoes a jump cut short by the end of the run.
    self->localScale = {4, 4, 4};
}

void PlayerMovement::ReviveAtStart(Vec3 position, int heading) {
    if (Animator* a = animator.Get()) a->SetTrigger("revive-trigger");
    GameObject* self = gameObject();
    rotateId.Cancel();
    jumpId.Cancel();
    jumping = false;
    self->SetPosition({position.x, position.y, self->Position().z});
    self->localEulerAngles = {0, 0, float(heading)};
    self->localScale = {4, 4, 4};
    lastAngle = heading;
    revivedAtStart_ = true;
}

void PlayerMovement::StartMoveRevive() {
    Log::Info("start move");
    if (RunEvents* e = context.Events()) e->startedEvent.Invoke();
    if (Animator* a = animator.Get()) a->SetTrigger("run-trigger");
    protectTime = 1;
    if (revivedAtStart_) {
        revivedAtStart_ = false;  // off along the start heading; the level's first move still waits
        if (CameraManager* cam = cameraManager.Get()) cam->RotateCamera(lastAngle);
        return;
    }
    PerformAction();
    if (CameraManager* cam = cameraManager.Get()) {
        Actions* now = currentAction.Get();
        cam->RotateCamera(now ? now->angle : lastAngle);
    }
}
