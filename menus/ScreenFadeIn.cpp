/*
 * Makes the veil opaque, then tweens its alpha to 0 and deactivates its object.
 */
#include "menus/ScreenFadeIn.h"

#include "platform/core/GameObject.h"
#include "platform/core/Tween.h"
#include "platform/ui/Image.h"

void ScreenFadeIn::Start() {
    Image* image = veil.Get();
    if (!image) return;
    image->color.a = 1.f;
    // Both callbacks look the image up again through their own Ref, as it may be gone mid-fade.
    Tween::Value(this, 1.f, 0.f, SECONDS,
                 [v = veil](float a) {
                     if (Image* img = v.Get()) img->color.a = a;
                 })
        .SetEase(Ease::OutSine)
        .OnComplete([v = veil] {
            if (Image* img = v.Get()) img->gameObject()->SetActive(false);
        });
}
