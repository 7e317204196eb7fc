/*
 * Shows one short message at a time in a pill above the bottom edge. The first Show builds the
 * object tree and keeps a Ref to its view; later calls reuse it and rewrite the text, size and
 * start time, so messages replace each other instead of queueing. ToastView::Update then drives
 * the fade and deactivates the root when time is up, and IsShowing and CurrentText read that same
 * active flag.
 */
#include "platform/services/Toast.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiShapes.h"

namespace {
constexpr double FADE_IN = 0.15, FADE_OUT = 0.35;

class ToastView : public Cloneable<ToastView> {
public:
    Ref<Text> label;
    Ref<CanvasGroup> group;
    Ref<RectTransform> box;
    double shownAt = 0;

    void Update() override {
        double t = Time::unscaledTime() - shownAt;
        if (t >= Toast::SECONDS) {
            gameObject()->SetActive(false);
            return;
        }
        // The smallest of the three wins: the fade-in ramp, full opacity, the fade-out ramp. At t
        // = 0.075 the first gives 0.5; at t = 1.825 the last gives 0.175 / 0.35 = 0.5.
        float a = float(std::min({1.0, t / FADE_IN, (Toast::SECONDS - t) / FADE_OUT}));
        if (CanvasGroup* g = group.Get()) g->alpha = std::max(0.f, a);
    }
};

Ref<ToastView>& view() {
    static Ref<ToastView> v;
    return v;
}

ToastView* Build() {
    GameObject* root = GameObject::Create("Toast");
    root->KeepAlive();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->overlay = true;
    canvas->sortingOrder = 1000;  // over the test ad too
    auto* group = root->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    group->interactable = false;
    GameObject* box = GameObject::Create("ToastBox", root);
    auto* rt = box->AddComponent<RectTransform>();
    rt->Place({0.5f, 1}, {0, -260}, {700, 120});
    // Place has set the pivot to the anchor (0.5, 1). Centring it puts the middle of the box 260
    // units above the bottom edge, so a taller box grows equally up and down.
    rt->pivot = {0.5f, 0.5f};
    auto* img = box->AddComponent<Image>();
    img->color = Color{0.13f, 0.13f, 0.14f, 1};  // opaque: no seams between the nine slices
    ui_shapes::MakeRounded(*img, 60);
    GameObject* textObj = GameObject::Create("ToastText", box);
    textObj->AddComponent<RectTransform>()->Stretch(30);
    auto* label = textObj->AddComponent<Text>();
    label->fontSize = 42;
    label->color = Color{1, 1, 1, 1};
    auto* v = root->AddComponent<ToastView>();
    v->label = label;
    v->group = group;
    v->box = rt;
    return v;
}
}  // namespace

void Toast::Show(const std::string& text) {
    Log::Info("toast: " + text);
    ToastView* v = view().Get();
    if (!v) {
        v = Build();
        view() = v;
    }
    Text* label = v->label.Get();
    label->text = text;
    // The pill fits its text: about 0.55 of the font size a character, within the screen.
    float width = std::clamp(float(text.size()) * label->fontSize * 0.55f + 100, 300.f, 960.f);
    // Fifty characters at size 42 come to 1155 units: the width is capped at 960, and 1155 / 860
    // rounds up to 2 lines, so the height is 70 + 100.8. Empty text still gets one line and the
    // minimum width.
    float lines = std::max(1.f, std::ceil(float(text.size()) * label->fontSize * 0.55f / (960 - 100)));
    v->box->sizeDelta = {width, 70 + lines * label->fontSize * 1.2f};
    v->shownAt = Time::unscaledTime();
    v->group->alpha = 0;
    v->gameObject()->SetActive(true);
}

bool Toast::IsShowing() {
    ToastView* v = view().Get();
    return v && v->gameObject()->activeSelf();
}

std::string Toast::CurrentText() {
    ToastView* v = view().Get();
    // The label keeps its text after the toast hides, hence the IsShowing test.
    return v && IsShowing() ? v->label->text : std::string();
}
