#include "runner/CoinAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Tween.h"

void CoinAnimation::Hide(GameObject* object, std::function<void()> callback) {
    if (!object) return;
    TweenHandle h = Tween::Scale(object, Vec3{0, 0, 0}, 0.5f).SetEase(Ease::InOutQuad);
    if (callback) h.OnComplete(std::move(callback));
}
