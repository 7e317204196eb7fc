/*
 * Fades a panel through its canvas group, or switches it at once when it has none. Both directions
 * cancel the group's running tweens first, so the latest call wins.
 */
#include "play/Panel.h"

#include "platform/core/GameObject.h"
#include "platform/core/Tween.h"
#include "platform/ui/CanvasGroup.h"

CanvasGroup* Panel::Group() const { return gameObject()->GetComponent<CanvasGroup>(); }

void Panel::Show(MainGameController*) {
    gameObject()->SetActive(true);
    CanvasGroup* group = Group();
    if (!group) return;
    // A hide still fading would deactivate the panel after this show.
    Tween::CancelAll(group);
    // Real time lets the pause panel fade in while the time scale is 0.
    Tween::CanvasAlpha(group, 1, FADE_SECONDS).SetEase(Ease::InOutQuad).SetRealtime();
}

void Panel::Hide() {
    CanvasGroup* group = Group();
    if (!group) {
        gameObject()->SetActive(false);
        return;
    }
    Tween::CancelAll(group);
    // A weak handle, as the object may be destroyed before the fade ends.
    Ref<GameObject> self(gameObject());
    Tween::CanvasAlpha(group, 0, FADE_SECONDS).SetEase(Ease::InOutQuad).SetRealtime().OnComplete([self] {
        if (self) self->SetActive(false);
    });
}
