/*
 * Decides whether a button can be used or is held, and polls both every frame to tint its graphic,
 * so a change in a canvas group above shows without any notification.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiWalk.h"

bool Button::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Starts at the button's own object, so a group there counts too; disabled groups are passed
    // over.
    for (GameObject* g = gameObject(); g; g = g->parent())
        if (auto* cg = ui_internal::GroupOf(g); cg && cg->enabled() && !cg->interactable) return false;
    return true;
}

bool Button::IsPressed() const {
    // Checked first, so buttons that are not held skip the raycast.
    if (EventSystem::PressedButton() != this) return false;
    return EventSystem::ButtonAt(Input::PointerPosition()) == this;
}

void Button::Awake() {
    if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
    ApplyTint();
}

void Button::Update() { ApplyTint(); }

void Button::ApplyTint() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    g->stateTint = !IsInteractable() ? disabledColor : IsPressed() ? pressedColor : normalColor;
}
