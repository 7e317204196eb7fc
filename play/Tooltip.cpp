#include "play/Tooltip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "play/InGameToolTip.h"
#include "play/LoadingTooltip.h"
#include "play/MainGameController.h"
#include "runner/Actions.h"
#include "runner/ActionsController.h"
#include "runner/Heading.h"
#include "runner/PlayerManager.h"
#include "runner/PlayerMovement.h"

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

void InGameToolTip::Show(IUIAnimation* animation) {
    // Placed before it fades in; when the level's moves are not queued yet (the first message
    // comes with the scene), placed again in the next frames, while it is still see-through.
    placePending_ = !Place();
    pendingFrames_ = 0;
    Tooltip::Show(animation);
}

void InGameToolTip::Update() {
    if (!placePending_) return;
    placePending_ = !Place() && ++pendingFrames_ < MAX_PENDING_FRAMES;
}

bool InGameToolTip::Place() {
    // The bubble takes the place that covers least of what the player must see: the runner
    // first, then its next move, then the track it is about to run (followed through the
    // waiting moves' turns, as the runner will take them). The weights keep that order: no
    // amount of track outweighs the next move, nor anything the runner.
    Camera* cam = Camera::main();
    MainGameController* gc = Engine::FindObjectOfType<MainGameController>();
    RectTransform* rect = TooltipRect();
    if (!cam || !gc || !rect) return false;
    const float h = cam->ScreenSize().y;
    if (h <= 0) return false;
    const float canvasH = Canvas::ScreenCanvasSize().y;
    const float share = canvasH > 0 ? rect->sizeDelta.y / canvasH : 0.3f;
    constexpr int N = PLACE_COUNT;
    float places[N], cost[N] = {};
    for (int i = 0; i < N; ++i) places[i] = TOP_PLACE + (BOTTOM_PLACE - TOP_PLACE) * float(i) / float(N - 1);
    auto screenY = [&](Vec3 world) { return cam->WorldToScreenPoint(world).y / h; };
    // `margin`: how near the tooltip may come (a share of the screen's height).
    auto add = [&](Vec3 world, float weight, float margin = 0.03f) {
        const float y = screenY(world);
        for (int i = 0; i < N; ++i) {
            auto [top, bottom] = Span(places[i], share);
            if (y >= top - margin && y <= bottom + margin) cost[i] += weight;
        }
    };
    float runnerY = 0.5f;
    PlayerManager* pm = gc->playerManager.Get();
    GameObject* runner = pm ? pm->character.Get() : nullptr;
    ActionsController* ac = gc->actionsController.Get();
    if (runner) {
        Vec3 p = runner->Position();
        runnerY = screenY(p);
        // The runner's whole picture, on any heading, and a little room.
        const float half = std::max(std::abs(screenY(p + Vec3{0, RUNNER_HALF, 0}) - runnerY),
                                    std::abs(screenY(p + Vec3{RUNNER_HALF, 0, 0}) - runnerY));
        add(p, RUNNER_WEIGHT, half + 0.02f);
        PlayerMovement* m = pm->movement.Get();
        const Actions* own = m ? m->currentAction.Get() : nullptr;
        int heading = m && m->lastAngle != headings::NOT_SET_OFF ? m->lastAngle
            : own                                                ? own->angle
                                                                 : headings::QUARTER_TURN;
        // The track ahead, a point every two units: straight on to each waiting move, then
        // along its heading.
        GameObject* queue = ac ? ac->actionGroup.Get() : nullptr;
        size_t next = 0;
        for (float run = 2; run <= TRACK_AHEAD; run += 2) {
            Vec3 step = p + PlayerMovement::Direction(heading) * 2.f;
            if (queue && next < queue->childCount()) {
                GameObject* turn = queue->GetChild(next);
                const Vec3 at = turn->Position();
                if ((at - p).Length() <= 2.f) {
                    step = at;
                    if (const Actions* a = turn->GetComponent<Actions>()) heading = a->angle;
                    ++next;
                }
            }
            p = step;
            add(p, 1);
        }
    }
    Actions* nextMove = ac ? ac->GetNextAction() : nullptr;
    if (nextMove) add(nextMove->gameObject()->Position(), NEXT_MOVE_WEIGHT);
    int best = 0;
    for (int i = 1; i < N; ++i) {
        const float far = std::abs(places[i] - runnerY), bestFar = std::abs(places[best] - runnerY);
        if (cost[i] < cost[best] || (cost[i] == cost[best] && far > bestFar)) best = i;
    }
    rect->anchorMin.y = rect->anchorMax.y = rect->pivot.y = places[best];
    return nextMove != nullptr;
}

void LoadingTooltip::UpdateLoadingPercent(const std::string& text) {
    if (Text* t = MessageText()) t->text = text + "%";
}
