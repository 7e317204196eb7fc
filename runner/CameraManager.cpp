#include "runner/CameraManager.h"

#include "data/UserDataController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "platform/render/Camera.h"
#include "platform/render/Picture.h"
#include "platform/render/Sprite.h"
#include "runner/PlayerManager.h"
#include "runner/PlayerMovement.h"

void CameraManager::Init() {
    targetCamera = Camera::main();
    if (PlayerManager* pm = gameObject()->GetComponent<PlayerManager>()) {
        playerMovement = pm->movement;
        followThis = pm->character;
    }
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

void CameraManager::FollowChar() {
    Camera* cam = targetCamera.Get();
    GameObject* target = followThis.Get();
    PlayerMovement* movement = playerMovement.Get();
    if (!cam || !target || !movement) return;
    Vec3 p = target->Position();
    Vec3 goal{p.x, p.y, -10};
    float t = math::Clamp01(Time::deltaTime() * movement->speed / 5);
    GameObject* obj = cam->gameObject();
    obj->SetPosition(Vec3::Lerp(obj->Position(), goal, t));
}
