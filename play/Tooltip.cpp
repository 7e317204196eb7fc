/*
 * Implements the shared tooltip behaviour and what the in-game and loading tooltips add to it.
 * Show keeps the animation it is given, and Hide uses the same one to fade out, so the two belong
 * together. The in-game tooltip first picks the upper or lower place by scoring what each would
 * cover, then hands over to the base Show.
 */
#include "play/Tooltip.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "play/InGameToolTip.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "play/MainGameController.h"
#include "runner/Actions.h"
#include "runner/ActionsController.h"
#include "runner/PlayerManager.h"
#include "runner/PlayerMovement.h"
#include "platform/ui/Canvas.h"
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
        // Listeners last for one showing only: those from Init and AddOnClickListener must be
        // added again before the next one.
        b->onClick.RemoveAllListeners();
    }
    IUIAnimation* animation = uIAnimation.Get();
    if (!animation) return;
    Ref<GameObject> self(gameObject());
    // Time resumes only when the fade out completes, and it does so even if the tooltip object is
    // gone by then.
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

float InGameToolTip::AnchorFor(float screenShare) {
    // Upper place: under the HUD's counters; lower place: above the bottom band.
    return screenShare > 0.5f ? UPPER : LOWER;
}

void InGameToolTip::Show(IUIAnimation* animation) {
    // The bubble takes whichever of its two places covers less of what the player must see: the
    // runner first, then its next move and the track just ahead of it.
    Camera* cam = Camera::main();
    MainGameController* gc = Engine::FindObjectOfType<MainGameController>();
    RectTransform* rect = TooltipRect();
    if (cam && gc && rect) {
        float h = cam->ScreenSize().y;
        float canvasH = Canvas::ScreenCanvasSize().y;
        float share = canvasH > 0 ? rect->sizeDelta.y / canvasH : 0.3f;
        float cost[2] = {0, 0};
        const float places[2] = {UPPER, LOWER};
        auto add = [&](Vec3 world, float weight) {
            if (h <= 0) return;
            float y = cam->WorldToScreenPoint(world).y / h;
            for (int i = 0; i < 2; ++i) {
                // Anchor and pivot share the same value, so the box begins at place minus place
                // times share. A place of 0.8 with a share of 0.25 covers 0.6 to 0.85, and the
                // 0.03 margin widens the test to 0.57 to 0.88.
                float top = places[i] - places[i] * share;
                if (y >= top - 0.03f && y <= top + share + 0.03f) cost[i] += weight;
            }
        };
        PlayerManager* pm = gc->playerManager.Get();
        GameObject* runner = pm ? pm->character.Get() : nullptr;
        if (runner) {
            Vec3 p = runner->Position();
            add(p, 10);
            PlayerMovement* m = pm->movement.Get();
            const Actions* own = m ? m->currentAction.Get() : nullptr;
            // A lastAngle of 999 is not taken as a heading; the current action's angle is used
            // instead, or 90 when there is no action.
            int heading = m && m->lastAngle != 999 ? m->lastAngle : own ? own->angle : 90;
            // These three points add up to 3, the same as the next action, so together they can
            // reach 6 and never outweigh the runner's 10.
            for (float k : {4.f, 8.f, 12.f}) add(p + PlayerMovement::Direction(heading) * k, 1);
        }
        if (ActionsController* ac = gc->actionsController.Get())
            if (Actions* next = ac->GetNextAction()) add(next->gameObject()->Position(), 3);
        // A tie goes to the lower place, including the case where nothing was scored.
        float y = cost[0] < cost[1] ? UPPER : LOWER;
        rect->anchorMin.y = rect->anchorMax.y = rect->pivot.y = y;
    }
    Tooltip::Show(animation);
}

void LoadingTooltip::UpdateLoadingPercent(const std::string& text) {
    if (Text* t = MessageText()) t->text = text + "%";
}
