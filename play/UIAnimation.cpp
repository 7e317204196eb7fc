/*
 * Fades a rectangle's canvas group to the given alpha, with an optional action at the end.
 */
#include "play/UIAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

void UIAnimation::FadeCanvasAlpha(RectTransform* rect, float to) { FadeCanvasAlpha(rect, to, nullptr); }

void UIAnimation::FadeCanvasAlpha(RectTransform* rect, float to, std::function<void()> action) {
    if (!rect) return;
    auto* group = rect->gameObject()->GetComponent<CanvasGroup>();
    if (!group) {
        // Nothing to fade: the element is shown or hidden at once.
        if (action) action();
        return;
    }
    TweenHandle h = Tween::CanvasAlpha(group, to, FADE_SECONDS);
    // Tooltip::Hide restores the time scale in its completion action, so a fade on game time would
    // wait forever on the freeze it should lift.
    h.SetEase(Ease::InOutQuad).SetRealtime();
    if (action) h.OnComplete(std::move(action));
}
