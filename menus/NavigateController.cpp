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

void NavigateController::Navigate(int direct, float speed, GameObject* nextPanel, GameObject* currentPanel,
                                  std::function<void()> onComplete) {
    if (!nextPanel || !currentPanel) return;
    const float distance = PANEL_DISTANCE * float(direct);
    Ref<GameObject> current(currentPanel), next(nextPanel);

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
        p->SetActive(true);
        nav->activePanel = p;
        if (onComplete) onComplete();
    });
}

void NavigateController::ClearActivePanel() {
    GameObject* panel = activePanel.Get();
    if (!panel) return;
    auto* group = panel->GetComponent<CanvasGroup>();
    if (!group) group = panel->AddComponent<CanvasGroup>();
    fadeTween_.Cancel();
    Ref<GameObject> target(panel);
    fadeTween_ = Tween::CanvasAlpha(group, 0.0f, FADE_SECONDS).SetEase(Ease::InOutQuad).OnComplete([target] {
        if (GameObject* p = target.Get()) p->SetActive(false);
    });
}

void NavigateController::ActiveLastPanel() {
    GameObject* panel = activePanel.Get();
    if (!panel) return;
    // A fade-out still running would switch the panel off again after it came back.
    fadeTween_.Cancel();
    panel->SetActive(true);
    auto* group = panel->GetComponent<CanvasGroup>();
    if (!group) group = panel->AddComponent<CanvasGroup>();
    fadeTween_ = Tween::CanvasAlpha(group, 1.0f, FADE_SECONDS).SetEase(Ease::InOutQuad);
}
