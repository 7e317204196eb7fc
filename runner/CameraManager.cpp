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
// Before the run starts the runner is still: the view needs no lead, only the track ahead.
constexpr int NO_HEADING = headings::NOT_SET_OFF;

Vec2 Dir(int degrees) { return headings::Direction(float(degrees)); }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

/// The smallest circle around a handful of points (the runner and the corners of the track
/// ahead): every point of the polyline through them lies inside it too.
struct Circle {
    Vec2 c;
    float r = -1;
    bool Holds(Vec2 p) const { return (p - c).Length() <= r + 1e-3f; }
};
Circle Around(Vec2 a, Vec2 b) { return {(a + b) * 0.5f, (a - b).Length() / 2}; }
Circle Around(Vec2 a, Vec2 b, Vec2 c) {
    Vec2 ab = b - a, ac = c - a;
    float d = 2 * Cross(ab, ac);
    if (std::abs(d) < 1e-6f) {
        // In a line: the two points furthest apart.
        Circle best = Around(a, b);
        for (Circle o : {Around(a, c), Around(b, c)})
            if (o.r > best.r) best = o;
        return best;
    }
    float ab2 = Dot(ab, ab), ac2 = Dot(ac, ac);
    Vec2 o{(ac.y * ab2 - ab.y * ac2) / d, (ab.x * ac2 - ac.x * ab2) / d};
    return {a + o, o.Length()};
}
Circle SmallestCircle(const Vec2* pts, int n) {
    Circle c;
    for (int i = 0; i < n; ++i) {
        if (c.Holds(pts[i])) continue;
        c = {pts[i], 0};
        for (int j = 0; j < i; ++j) {
            if (c.Holds(pts[j])) continue;
            c = Around(pts[i], pts[j]);
            for (int k = 0; k < j; ++k)
                if (!c.Holds(pts[k])) c = Around(pts[i], pts[j], pts[k]);
        }
    }
    return c;
}
}  // namespace

void CameraManager::Init() {
    targetCamera = Camera::main();
    if (PlayerManager* pm = gameObject()->GetComponent<PlayerManager>()) {
        playerMovement = pm->movement;
        followThis = pm->character;
    }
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
    // The way ahead fits a circle as wide as the run ahead is long, at worst (a straight); round
    // it the runner's size and the easing's slack. Never so wide that the runner gets small.
    float ahead = std::max(speed, 0.f) * (LOOK_SECONDS + LOOK_SPARE);
    return std::min(ahead + 2 * VIEW_MARGIN, MAX_VIEW_EXTENT);
}

float CameraManager::OrthographicSizeFor(float speed, float aspect) {
    // The narrower side holds the extent: the width on a portrait screen, the height otherwise.
    float tall = aspect > 1 ? aspect : 1;
    return ViewExtentFor(speed) / 2 * tall;
}

void CameraManager::RotateCamera(int angle) {
    if (Log::Verbose()) Log::Debug(Format("rotate angle camera {0}", angle));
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

Vec2 CameraManager::AheadCentre() const {
    const GameObject* runner = followThis.Get();
    const PlayerMovement* movement = playerMovement.Get();
    Vec2 p = runner->Position().xy();
    int heading = Heading();
    if (heading == NO_HEADING) return p;
    float left = std::max(movement->speed, 0.f) * (LOOK_SECONDS + LOOK_SPARE);

    // The runner, then each corner of the way ahead: along the heading to each waiting move in
    // turn, the current level's queue first, then the level attached after it; past the last
    // known move, straight on.
    Vec2 pts[MAX_CORNERS + 2];
    int n = 0;
    pts[n++] = p;
    Vec2 at = p, dir = Dir(heading);
    auto go = [&](float length) {
        length = std::min(length, left);
        at = at + dir * length;
        left -= length;
        pts[n++] = at;
    };
    auto follow = [&](const GameObject* group) {
        if (!group) return true;
        for (size_t i = 0; i < group->childCount() && left > 0 && n < MAX_CORNERS + 1; ++i) {
            const Actions* move = group->GetChild(i)->GetComponent<Actions>();
            if (!move) continue;
            Vec2 d = move->gameObject()->Position().xy() - at;
            if (Dot(d, dir) < -LINE_TOLERANCE || std::abs(Cross(dir, d)) > LINE_TOLERANCE) return false;
            go(std::max(Dot(d, dir), 0.f));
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
    if (left > 0) go(left);
    // The middle of the smallest circle round them: the view holds that circle at every slant
    // of the camera, so the track ahead stays in sight while the camera turns.
    return SmallestCircle(pts, n).c;
}

Vec3 CameraManager::FollowTarget() {
    Camera* cam = targetCamera.Get();
    const PlayerMovement* movement = playerMovement.Get();
    if (!cam || !followThis || !movement) return {};
    Vec2 centre = AheadCentre();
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
