#include "play/Tooltip.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "play/InGameToolTip.h"
#include "play/LoadingTooltip.h"

RectTransform* Tooltip::TooltipRect() {
    if (!tooltipRect) tooltipRect = gameObject()->GetComponent<RectTransform>();
    return tooltipRect.Get();
}

void Tooltip::Show(IUIAnimation* animation) {
    uIAnimation = animation;
    gameObject()->SetActive(true);
    if (Button* b = AcceptBtn()) b->interactable = true;
    if (animation) animation->FadeCanvasAlpha(TooltipRect(), 1);
}

void Tooltip::Hide() {
    Log::Info("accept btn pressed");
    if (Button* b = AcceptBtn()) {
        b->interactable = false;
        b->onClick.RemoveAllListeners();
    }
    IUIAnimation* animation = uIAnimation.Get();
    if (!animation) return;
    Ref<GameObject> self(gameObject());
    animation->FadeCanvasAlpha(TooltipRect(), 0, [self] {
        if (self) self->SetActive(false);
        Time::SetTimeScale(1);
    });
}

void Tooltip::AddOnClickListener(std::function<void()> action) {
    if (Button* b = AcceptBtn()) b->onClick.AddListener(this, std::move(action));
}

void InGameToolTip::Init(const TutorPart& tutorPart) {
    if (Text* t = MessageText()) t->text = tutorPart.message;
    if (Button* b = AcceptBtn()) b->onClick.AddListener(static_cast<Tooltip*>(this), &Tooltip::Hide);
}

void LoadingTooltip::UpdateLoadingPercent(const std::string& text) {
    if (Text* t = MessageText()) t->text = text + "%";
}
