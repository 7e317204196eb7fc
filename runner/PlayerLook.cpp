#include "runner/PlayerLook.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "runner/Heading.h"

namespace {
// Closer to straight up or down than this (in screen terms), the runner keeps its facing.
constexpr float UPRIGHT_SLACK = 0.2f;
// How far the pictures squash at a turn, and how far a puff grows.
constexpr float SQUASH = 0.22f;
constexpr float PUFF_GROWTH = 1.8f;

float CameraDegrees() {
    Camera* cam = Camera::main();
    return cam ? cam->gameObject()->EulerAngles().z : 0.f;
}
}  // namespace

float PlayerLook::UprightAngle(float characterDegrees, float cameraDegrees) {
    // The result lies in (-180, 180]. Heading 270 under a camera at 45 gives -225, which becomes
    // 135.
    float a = std::fmod(cameraDegrees - characterDegrees, 360.f);
    if (a > 180) a -= 360;
    if (a <= -180) a += 360;
    return a;
}

bool PlayerLook::FacesLeft(float headingDegrees, float cameraDegrees, bool previous) {
    float across = std::cos(headings::Radians(headingDegrees - cameraDegrees));
    if (std::abs(across) < UPRIGHT_SLACK) return previous;
    return across < 0;
}

void PlayerLook::Start() {
    Sprite* source = puffTemplate.Get();
    GameObject* self = gameObject();
    if (!source) return;
    // The puffs stay where the runner turned, so they live beside it, not under it.
    for (Ref<GameObject>& puff : puffs_) {
        GameObject* p = GameObject::Clone(*source->gameObject(), self->Position(), Vec3{});
        if (self->parent()) p->SetParent(self->parent(), true);
        p->SetActive(false);
        puff = p;
    }
    for (float& age : puffAge_) age = DUST_SECONDS;
    Apply(0);
}

// The puffs are not children of the runner, so they have to be removed explicitly.
void PlayerLook::OnDestroy() {
    for (Ref<GameObject>& puff : puffs_)
        if (GameObject* p = puff.Get()) GameObject::Destroy(p);
}

void PlayerLook::Update() { Apply(Time::deltaTime()); }

void PlayerLook::Turned() {
    squashAge_ = 0;
    GameObject* p = puffs_[nextPuff_].Get();
    nextPuff_ = (nextPuff_ + 1) % PUFFS;
    if (!p) return;
    p->SetPosition(gameObject()->Position());
    p->SetActive(true);
    // nextPuff_ has already moved on, so this steps back to the puff just placed: with 3 puffs, 0
    // + 3 - 1 gives 2. Adding PUFFS keeps the index from going negative.
    puffAge_[(nextPuff_ + PUFFS - 1) % PUFFS] = 0;
}

void PlayerLook::Apply(float dt) {
    GameObject* self = gameObject();
    GameObject* pictures = look.Get();
    float camera = CameraDegrees();
    if (pictures) {
        float heading = self->EulerAngles().z;
        facingLeft = FacesLeft(heading, camera, facingLeft);
        pictures->localEulerAngles = {0, 0, UprightAngle(heading, camera)};
        squashAge_ += dt;
        float s = squashAge_ < SQUASH_SECONDS ? SQUASH * std::sin(math::PI * squashAge_ / SQUASH_SECONDS) : 0.f;
        // Wider and lower, then back: the feet stay on the track.
        pictures->localScale = {(facingLeft ? -1.f : 1.f) * (1 + s), 1 - s, 1};
    }
    for (int i = 0; i < PUFFS; ++i) {
        GameObject* p = puffs_[i].Get();
        if (!p || !p->activeSelf()) continue;
        puffAge_[i] += dt;
        float k = puffAge_[i] / DUST_SECONDS;
        if (k >= 1) {
            p->SetActive(false);
            continue;
        }
        float size = 1 + PUFF_GROWTH * k;
        p->localScale = {size, size, 1};
        if (Sprite* sprite = p->GetComponent<Sprite>()) sprite->color.a = 0.8f * (1 - k);
    }
}
