#include "runner/CoinAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Tween.h"

namespace {
// The coin first pops up to POP times its size, then shrinks away; one tween for both.
constexpr float POP = 1.4f;
constexpr float POP_SHARE = 0.2f;  // of the half second
}  // namespace

float CoinAnimation::SizeAt(float t) {
    if (t <= 0) return 1;
    if (t >= 1) return 0;
    if (t < POP_SHARE) return 1 + (POP - 1) * (t / POP_SHARE);
    float k = (t - POP_SHARE) / (1 - POP_SHARE);
    float eased = k < 0.5f ? 2 * k * k : 1 - 2 * (1 - k) * (1 - k);  // in-out quad
    return POP * (1 - eased);
}

void CoinAnimation::Hide(GameObject* object, std::function<void()> callback) {
    if (!object) return;
    Ref<GameObject> target(object);
    Vec3 base = object->localScale;
    TweenHandle h = Tween::Value(object, 0, 1, 0.5f, [target, base](float t) {
        if (GameObject* o = target.Get()) o->localScale = base * SizeAt(t);
    });
    if (callback) h.OnComplete(std::move(callback));
}
