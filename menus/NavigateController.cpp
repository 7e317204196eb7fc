#include "menus/NavigateController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/CanvasGroup.h"

NavigateController* NavigateController::Instance = nullptr;

void NavigateController::Start() {
    Instance = this;
    Present("Panel_MainTitle", [] {});
}

void NavigateController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

int NavigateController::GetPanelId(const std::string& panelName) const {
    for (size_t i = 0; i < panelViews.size(); ++i)
        if (GameObject* p = panelViews[i].Get(); p && p->name == panelName) return int(i);
    return -1;
}

GameObject* NavigateController::GetViewByName(const std::string& panelName) const {
    int index = GetPanelId(panelName);
    return index < 0 ? nullptr : panelViews[size_t(index)].Get();
}

void NavigateController::Present(const std::string& panelName, std::function<void()> onComplete) {
    int index = GetPanelId(panelName);
    if (index < 0) return;
    if (currentPanelNumber < 0 || currentPanelNumber >= int(panelViews.size())) currentPanelNumber = index;
    Log::Info(Format("direct: {0} {1}", index, currentPanelNumber));
    Navigate(index - currentPanelNumber, SLIDE_SECONDS, panelViews[size_t(index)].Get(),
             panelViews[size_t(currentPanelNumber)].Get(), std::move(onComplete));
    currentPanelNumber = index;
}

namespace {
CanvasGroup* GroupOf(GameObject* panel) {
    auto* group = panel->GetComponent<CanvasGroup>();
    return group ? group : panel->AddComponent<CanvasGroup>();
}
}  // namespace

GameObject* NavigateController::CurrentPanel() const {
    if (currentPanelNumber < 0 || currentPanelNumber >= int(panelViews.size())) return nullptr;
    return panelViews[size_t(currentPanelNumber)].Get();
}

void NavigateController::Navigate(int direct, float speed, GameObject* nextPanel, GameObject* currentPanel,
                                  std::function<void()> onComplete) {
    if (!nextPanel || !currentPanel) return;
    const float distance = PANEL_DISTANCE * float(direct);
    Ref<GameObject> current(currentPanel), next(nextPanel);

    // A slide still running is overtaken: its tweens would otherwise go on moving and switching
    // off panels of this one. A panel that takes no part in this slide leaves the screen now.
    outTween_.Cancel();
    inTween_.Cancel();
    for (const Ref<GameObject>& view : panelViews)
        if (GameObject* p = view.Get(); p && p != nextPanel && p != currentPanel) p->SetActive(false);
    // A pop-up fade belonged to the panel that is leaving. The arriving panel is seen at full
    // alpha, unless a pop-up still covers the screen: then it waits, hidden, for ActiveLastPanel.
    fadeTween_.Cancel();
    if (currentPanel != nextPanel) GroupOf(currentPanel)->alpha = covered_ ? 0.0f : 1.0f;
    GroupOf(nextPanel)->alpha = covered_ ? 0.0f : 1.0f;

    outTween_ = Tween::Value(this, currentPanel->localPosition.x, -distance, speed, [current](float x) {
                    if (GameObject* p = current.Get()) p->localPosition = {x, p->localPosition.y, 0};
                }).OnComplete([current] {
        if (GameObject* p = current.Get()) p->SetActive(false);
    });

    nextPanel->localPosition = {distance, nextPanel->localPosition.y, nextPanel->localPosition.z};
    nextPanel->SetActive(true);

    Ref<NavigateController> self(this);
    inTween_ = Tween::Value(this, distance, 0.0f, speed, [next](float x) {
                   if (GameObject* p = next.Get()) p->localPosition = {x, p->localPosition.y, 0};
               }).OnComplete([self, next, onComplete = std::move(onComplete)] {
        GameObject* p = next.Get();
        NavigateController* nav = self.Get();
        if (!p || !nav) return;
        // Under a pop-up the panel stays only while its fade-out runs; that fade switches it off.
        p->SetActive(!nav->covered_ || nav->fadeTween_.IsRunning());
        nav->activePanel = p;
        if (onComplete) onComplete();
    });
}

void NavigateController::ClearActivePanel() {
    covered_ = true;
    GameObject* panel = CurrentPanel();
    if (!panel) return;
    fadeTween_.Cancel();
    Ref<GameObject> target(panel);
    fadeTween_ = Tween::CanvasAlpha(GroupOf(panel), 0.0f, FADE_SECONDS).SetEase(Ease::InOutQuad).OnComplete([target] {
        if (GameObject* p = target.Get()) p->SetActive(false);
    });
}

void NavigateController::ActiveLastPanel() {
    covered_ = false;
    GameObject* panel = CurrentPanel();
    if (!panel) return;
    // A fade-out still running would switch the panel off again after it came back.
    fadeTween_.Cancel();
    panel->SetActive(true);
    fadeTween_ = Tween::CanvasAlpha(GroupOf(panel), 1.0f, FADE_SECONDS).SetEase(Ease::InOutQuad);
}
