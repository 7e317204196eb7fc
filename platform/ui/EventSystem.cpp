#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiWalk.h"

namespace {
Ref<Button>& pressed() {
    static Ref<Button> b;
    return b;
}

// Canvases whose elements can be hit now, bottom first: only the modal ones while one is up.
void HittableCanvases(std::vector<Canvas*>& out) {
    Canvas::ActiveCanvases(out);
    bool modal = std::any_of(out.begin(), out.end(), [](Canvas* c) { return c->modal; });
    if (modal) std::erase_if(out, [](Canvas* c) { return !c->modal; });
}
}  // namespace

std::vector<EventSystem::Hit> EventSystem::RaycastAll(Vec2 p) {
    std::vector<Hit> hits;
    static std::vector<Canvas*> canvases;
    HittableCanvases(canvases);
    for (Canvas* c : canvases) {
        ui_internal::Walk(*c, [&](const ui_internal::Node& n) {
            if (!n.blocksRaycasts) return false;  // the group lets hits through everything below
            bool inside = false, tested = false;
            for (auto& comp : n.go->components()) {
                auto* g = ui_internal::AsGraphic(comp.get());
                if (!g || !g->enabled() || g->isDestroying() || !g->raycastTarget) continue;
                if (!tested) {
                    inside = ui_internal::PointInQuad(ui_internal::NodeQuad(n), p);
                    tested = true;
                }
                if (inside) hits.push_back({n.go, g, c});
            }
            return true;
        });
    }
    std::reverse(hits.begin(), hits.end());  // drawn last = on top
    return hits;
}

bool EventSystem::ModalActive() {
    // Asked every frame: only the live canvases are looked at, and their order does not matter.
    for (size_t i = 0; i < Canvas::LiveCount(); ++i)
        if (Canvas* c = Canvas::Live(i); c->modal && c->IsActiveRoot()) return true;
    return false;
}

bool EventSystem::IsPointOverUI(Vec2 p) { return ModalActive() || !RaycastAll(p).empty(); }
bool EventSystem::IsPointerOverUI() { return IsPointOverUI(Input::PointerPosition()); }

Button* EventSystem::ButtonAt(Vec2 p) {
    auto hits = RaycastAll(p);
    if (hits.empty()) return nullptr;
    // The nearest button at or above the topmost hit takes it; anything else in between blocks.
    for (GameObject* g = hits.front().gameObject; g; g = g->parent()) {
        if (auto* b = ui_internal::ButtonOf(g); b && b->enabled()) return b;
        if (ui_internal::CanvasOf(g)) break;
    }
    return nullptr;
}

Button* EventSystem::PressedButton() { return pressed().Get(); }

void EventSystem::ProcessInput() {
    const Input::Raw& in = Input::RawState();
    bool modal = ModalActive();  // decided before any click can close the overlay
    if (in.down) {
        Button* b = ButtonAt(in.downAt);
        pressed() = (b && b->IsInteractable()) ? b : nullptr;
    }
    if (in.up) {
        Button* b = pressed().Get();
        pressed() = nullptr;
        if (b && ButtonAt(in.upAt) == b && b->IsInteractable()) b->onClick.Invoke();
    }
    if (modal) Input::Swallow();
}
