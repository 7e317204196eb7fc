#include "runner/CameraManager.h"

#include <algorithm>
#include <cmath>

#include "data/UserDataController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "platform/render/Camera.h"
#include "platform/render/Picture.h"
#include "platform/render/Sprite.h"
#include "runner/Actions.h"
#include "runner/ActionsController.h"
#include "runner/Heading.h"
#include "runner/PlayerManager.h"
#include "runner/PlayerMovement.h"

namespace {
// An indicator further than this from the line the runner will be on is not on its way.
constexpr float LINE_TOLERANCE = 1.5f;
// The runner's own size around its position, kept in view.
constexpr float RUNNER_RADIUS = 2.5f;
// Before the run starts the runner is still: the view needs no lead, only the track ahead.
constexpr int NO_HEADING = headings::NOT_SET_OFF;

Vec2 Dir(int degrees) { return headings::Direction(float(degrees)); }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

/// A box along the screen's axes at a given camera angle, grown point by point.
struct ScreenBox {
    float cs, sn;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    explicit ScreenBox(float cameraDegrees)
        : cs(std::cos(headings::Radians(cameraDegrees))), sn(std::sin(headings::Radians(cameraDegrees))) {}
    void Add(Vec2 p, float radius = 0) {
        // World to screen axes: turned back by the camera's angle.
        float x = p.x * cs + p.y * sn, y = -p.x * sn + p.y * cs;
        minX = std::min(minX, x - radius);
        maxX = std::max(maxX, x + radius);
        minY = std::min(minY, y - radius);
        maxY = std::max(maxY, y + radius);
    }
    Vec2 Centre() const {
        float x = (minX + maxX) / 2, y = (minY + maxY) / 2;
        return {x * cs - y * sn, x * sn + y * cs};
    }
};

/// Walks `length` units along a polyline made of `from` then the turns, adding the points passed.
class PathWalk {
public:
    PathWalk(ScreenBox& box, Vec2 from, float length) : box_(box), at_(from), left_(length) { box_.Add(from); }
    bool Done() const { return left_ <= 0; }
    /// Goes straight to `to` (or as far as the length left allows).
    void To(Vec2 to) {
        if (Done()) return;
        Vec2 d = to - at_;
        float len = d.Length();
        if (len > left_) {
            to = at_ + d * (left_ / len);
            len = left_;
        }
        box_.Add(to);
        at_ = to;
        left_ -= len;
    }
    /// Goes straight along `dir` for whatever length is left.
    void Rest(Vec2 dir) { To(at_ + dir * left_); }
    Vec2 At() const { return at_; }

private:
    ScreenBox& box_;
    Vec2 at_;
    float left_;
};
}  // namespace

void CameraManager::Init() {
    targetCamera = Camera::main();
    if (PlayerManager* pm = gameObject()->GetComponent<PlayerManager>()) {
        playerMovement = pm->movement;
        followThis = pm->character;
    }
    trailCount_ = 0;
    framed_ = false;
    SetEnabled(true);
    if (UserDataController* data = UserDataController::Instance) {
        ChangeColorCamera(data->userData);
        SetCamSprite(data->userData);
    }
}

void CameraManager::ChangeColorCamera(const UserData& userData) {
    Camera* cam = targetCamera.Get();
    if (!cam || !userData.choosenChar) return;
    Color parsed = cam->backgroundColor;
    if (ColorUtility::TryParseHtmlString(userData.choosenChar->color, parsed)) cam->backgroundColor = parsed;
}

void CameraManager::SetCamSprite(const UserData& userData) {
    Sprite* sprite = spriteRenderer.Get();
    if (!sprite || !userData.choosenChar) return;
    std::string path = Format("Sprites/Skins/{0}/{1}", userData.choosenChar->id, sprite->gameObject()->name);
    sprite->picture = Resources::Exists(path, {".png", ".svg"}) ? Picture::Load(path) : nullptr;
}

int CameraManager::CameraAngleFor(int heading) {
    int a = heading == 0 ? 90 : heading;
    return a / 2;  // C++ division drops the remainder toward zero, as the slant table expects
}

float CameraManager::ViewExtentFor(float speed) {
    float ahead = std::max(speed, 0.f) * LOOK_SECONDS;
    return ahead * (1 + BEHIND_SHARE) + 2 * VIEW_MARGIN;
}

float CameraManager::OrthographicSizeFor(float speed, float aspect) {
    // The narrower side holds the extent: the width on a portrait screen, the height otherwise.
    float tall = aspect > 1 ? aspect : 1;
    return ViewExtentFor(speed) / 2 * tall;
}

void CameraManager::RotateCamera(int angle) {
    if (Log::Verbose()) Log::Debug(Format("rotate angle camera {0}", angle));
    if (GameObject* runner = followThis.Get()) {
        // Every move starts here: the corner the track behind the runner bends at.
        Vec2 at = runner->Position().xy();
        if (trailCount_ == 0 || (trail_[0] - at).Length() > 0.01f) {
            for (int i = TRAIL - 1; i > 0; --i) trail_[i] = trail_[i - 1];
            trail_[0] = at;
            trailCount_ = std::min(trailCount_ + 1, TRAIL);
        }
    }
    int a = angle == 0 ? 90 : angle;
    if (a == lastAngle) return;
    Camera* cam = targetCamera.Get();
    if (cam) {
        GameObject* obj = cam->gameObject();
        Tween::CancelAll(obj);
        Tween::RotateLocal(obj, Vec3{0, 0, float(a / 2)}, 0.5f).SetEase(Ease::InOutQuad);
    }
    lastAngle = a;
}

int CameraManager::Heading() const {
    const PlayerMovement* movement = playerMovement.Get();
    if (!movement) return NO_HEADING;
    if (movement->lastAngle != NO_HEADING) return movement->lastAngle;
    // Before the first move: the start heading the runner's own move record holds.
    const Actions* own = movement->currentAction.Get();
    return own ? own->angle : NO_HEADING;
}

Vec2 CameraManager::FramedCentre(float cameraDegrees) const {
    const GameObject* runner = followThis.Get();
    const PlayerMovement* movement = playerMovement.Get();
    Vec2 p = runner->Position().xy();
    ScreenBox box(cameraDegrees);
    box.Add(p, RUNNER_RADIUS);
    int heading = Heading();
    if (heading == NO_HEADING) return box.Centre();
    float ahead = std::max(movement->speed, 0.f) * LOOK_SECONDS;

    // Ahead: along the heading to each waiting move in turn, the current level's queue first,
    // then the level attached after it; past the last known move, straight on.
    PathWalk walk(box, p, ahead);
    Vec2 dir = Dir(heading);
    auto follow = [&](const GameObject* group) {
        if (!group) return true;
        for (size_t i = 0; i < group->childCount() && !walk.Done(); ++i) {
            const Actions* move = group->GetChild(i)->GetComponent<Actions>();
            if (!move) continue;
            Vec2 d = move->gameObject()->Position().xy() - walk.At();
            if (Dot(d, dir) < -LINE_TOLERANCE || std::abs(Cross(dir, d)) > LINE_TOLERANCE) return false;
            walk.To(walk.At() + dir * std::max(Dot(d, dir), 0.f));
            dir = Dir(move->angle);
        }
        return true;
    };
    const ActionsController* queue = movement->actionsController.Get();
    bool onWay = follow(queue ? queue->actionGroup.Get() : nullptr);
    // Tile map 1 of the group is the level attached after the current one.
    if (onWay && queue)
        if (const GameObject* maps = queue->tileMapGroup.Get())
            if (const GameObject* next = maps->GetChild(1)) follow(next->Find("Actions"));
    walk.Rest(dir);

    // Behind: back along the corners the runner turned at, newest first.
    PathWalk back(box, p, ahead * BEHIND_SHARE);
    for (int i = 0; i < trailCount_ && !back.Done(); ++i) back.To(trail_[i]);
    Vec2 last = back.At();
    Vec2 from = trailCount_ > 0 && (p - last).Length() > 0.01f ? last - p : Dir(heading) * -1.f;
    float len = from.Length();
    if (!back.Done() && len > 0) back.Rest(from * (1 / len));
    return box.Centre();
}

Vec3 CameraManager::FollowTarget() {
    Camera* cam = targetCamera.Get();
    const PlayerMovement* movement = playerMovement.Get();
    if (!cam || !followThis || !movement) return {};
    // The slant the camera is turning to, not the one it passes through, so the framing holds
    // still while it turns.
    int heading = lastAngle != 0 ? lastAngle : Heading();
    float cameraDegrees = heading != NO_HEADING ? float(CameraAngleFor(heading)) : cam->gameObject()->EulerAngles().z;
    Vec2 centre = FramedCentre(cameraDegrees);
    Vec2 lead{};
    float dt = Time::deltaTime();
    float t = math::Clamp01(dt * movement->speed / 5);
    if (framed_ && dt > 0 && t > 0 && t < 1) {
        // Easing by t a frame trails a point moving by v a frame by v (1 - t) / t: aim that far
        // ahead of it. A jump of the framing (a snap, a revive) is not a motion to lead.
        Vec2 moved = centre - lastCentre_;
        float step = movement->speed * dt * 1.5f;
        if (moved.Length() <= step) lead = moved * ((1 - t) / t);
    }
    lastCentre_ = centre;
    Vec2 goal = centre + lead;
    return {goal.x, goal.y, -10};
}

void CameraManager::FollowChar() {
    Camera* cam = targetCamera.Get();
    GameObject* target = followThis.Get();
    PlayerMovement* movement = playerMovement.Get();
    if (!cam || !target || !movement) return;
    Vec3 goal = FollowTarget();
    followGoal = goal;
    Vec2 screen = cam->ScreenSize();
    float aspect = screen.x > 0 ? screen.y / screen.x : 16.f / 9.f;
    float size = OrthographicSizeFor(movement->speed, aspect);
    GameObject* obj = cam->gameObject();
    if (!framed_) {
        // The first view is already at the start heading's slant: the start tap's turn of the
        // camera then has nothing left to do.
        int heading = Heading();
        if (lastAngle == 0 && heading != NO_HEADING) obj->localEulerAngles.z = float(CameraAngleFor(heading));
        obj->SetPosition(goal);
        cam->orthographicSize = size;
        framed_ = true;
        FitPictures();
        return;
    }
    float t = math::Clamp01(Time::deltaTime() * movement->speed / 5);
    obj->SetPosition(Vec3::Lerp(obj->Position(), goal, t));
    cam->orthographicSize += (size - cam->orthographicSize) * t;
    FitPictures();
}

void CameraManager::FitPictures() {
    // The backdrop and the background ride under the camera: they grow with the view. The
    // camera's own scale does not change what it shows.
    Camera* cam = targetCamera.Get();
    if (!cam) return;
    float k = cam->orthographicSize / PICTURE_VIEW_SIZE;
    cam->gameObject()->localScale = {k, k, 1};
}
