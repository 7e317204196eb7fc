/*
 * Picks the canvases that are roots, sorts them and draws their trees, and converts between
 * reference, canvas and output coordinates. The screen and overlay passes run from two render
 * layers that the first canvas to wake registers; each pass collects its roots afresh and walks
 * each tree, handing every graphic its quad, rect and alpha. World canvases reach the same
 * DrawTree through DrawInWorld. Layout depends on the size held by Input, so drawing brings that
 * up to date first.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/SceneOrder.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiWalk.h"

namespace {
std::function<Vec2(Vec3)>& worldToScreen() {
    static std::function<Vec2(Vec3)> f;
    return f;
}
struct Layers {
    int tokens[2] = {0, 0};
    bool installed = false;
};
Layers& layers() {
    static Layers l;
    return l;
}
// A world canvas is pass 0 even when its overlay flag is set.
int PassOf(const Canvas& c) {
    if (c.renderMode == Canvas::RenderMode::WorldSpace) return 0;
    return c.overlay ? 2 : 1;
}

// A Canvas (enabled or not, not being destroyed) on `g`: what makes the canvases below it nested.
bool HasCanvas(const GameObject* g) {
    for (size_t i = 0; i < Canvas::LiveCount(); ++i) {
        const Canvas* c = Canvas::Live(i);
        if (c->gameObject() == g && !c->isDestroying()) return true;
    }
    return false;
}

// The pass outranks sortingOrder: an overlay canvas with order -5 still draws after a screen
// canvas with order 100.
bool DrawsBefore(const Canvas* a, const Canvas* b) {
    int pa = PassOf(*a), pb = PassOf(*b);
    if (pa != pb) return pa < pb;
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return SceneOrder::Before(*a, *b);
}

// The canvases that are roots now, of one pass (or of all with -1), in draw order.
void Collect(std::vector<Canvas*>& out, int pass) {
    out.clear();
    for (size_t i = 0; i < Canvas::LiveCount(); ++i) {
        Canvas* c = Canvas::Live(i);
        // The cheap pass test comes first, because IsActiveRoot scans the live canvases once for
        // each ancestor.
        if ((pass < 0 || PassOf(*c) == pass) && c->IsActiveRoot()) out.push_back(c);
    }
    // Scene order breaks every tie, so the order is total and an unstable sort (which, unlike a
    // stable one, needs no buffer) gives the one answer.
    std::sort(out.begin(), out.end(), DrawsBefore);
}
}  // namespace

float Canvas::ScaleFactor() {
    Vec2 s = Input::ScreenSize();
    // The smaller ratio wins: an output of 1440x1920 gives min(1.33, 1) = 1, so the canvas becomes
    // 1440x1920 units.
    return std::min(s.x / REFERENCE_WIDTH, s.y / REFERENCE_HEIGHT);
}

Vec2 Canvas::ScreenCanvasSize() {
    Vec2 s = Input::ScreenSize();
    float k = ScaleFactor();
    return {s.x / k, s.y / k};
}

Vec2 Canvas::ReferenceToScreen(Vec2 p) {
    Vec2 s = Input::ScreenSize();
    // Each axis is scaled by itself, unlike ScaleFactor: on a 1080x2400 output, (540, 960) becomes
    // (540, 1200).
    return {p.x * s.x / REFERENCE_WIDTH, p.y * s.y / REFERENCE_HEIGHT};
}

void Canvas::SetWorldToScreen(std::function<Vec2(Vec3)> fn) { worldToScreen() = std::move(fn); }

std::function<Vec2(Vec3)> Canvas::WorldToScreen() {
    if (worldToScreen()) return worldToScreen();
    if (!Camera::main()) return {};
    return &MainCameraWorldToScreen;
}

Vec2 Canvas::MainCameraWorldToScreen(Vec3 world) {
    Camera* cam = Camera::main();
    return cam ? cam->WorldToScreenPoint(world) : Vec2{};
}

bool Canvas::DrawsInWorld() const {
    if (renderMode != RenderMode::WorldSpace) return false;
    for (GameObject* up = gameObject()->parent(); up; up = up->parent())
        if (auto* c = ui_internal::CanvasOf(up); c && c->enabled()) return false;  // drawn with its root
    return true;
}

void Canvas::Awake() {
    if (!layers().installed) InstallRenderLayers();
}

void Canvas::InstallRenderLayers() {
    Layers& l = layers();
    // A token of 0 means not registered yet. Old layers are removed before new ones are added, so
    // calling this again does not draw the UI twice.
    for (int& t : l.tokens)
        if (t) Renderer::RemoveLayer(t);
    l.tokens[0] = Renderer::AddLayer(Renderer::UI, [](Renderer& r) { DrawPass(r, 1); });
    l.tokens[1] = Renderer::AddLayer(Renderer::OVERLAY, [](Renderer& r) { DrawPass(r, 2); });
    l.installed = true;
}

bool Canvas::IsActiveRoot() const {
    const GameObject* g = gameObject();
    if (!g || !enabled() || isDestroying() || !g->activeInHierarchy()) return false;
    for (const GameObject* up = g->parent(); up; up = up->parent())
        if (HasCanvas(up)) return false;
    return SceneOrder::InLoadedScene(*g);
}

void Canvas::ActiveCanvases(std::vector<Canvas*>& out) { Collect(out, -1); }

void Canvas::DrawPass(Renderer& r, int pass) {
    Vec2 out = r.Size();
    // Must come before the walk, since ScaleFactor and ScreenCanvasSize read the size from Input.
    if (out.x != Input::ScreenSize().x || out.y != Input::ScreenSize().y) Input::SetScreenSize(int(out.x), int(out.y));
    // Kept between frames so that drawing allocates nothing; a pass never starts another.
    static std::vector<Canvas*> canvases;
    Collect(canvases, pass);
    for (Canvas* c : canvases) c->DrawTree(r);
}

void Canvas::DrawTree(Renderer& r) {
    Vec2 out = r.Size();
    // Repeated here because world canvases and direct callers arrive without going through
    // DrawPass.
    if (out.x != Input::ScreenSize().x || out.y != Input::ScreenSize().y) Input::SetScreenSize(int(out.x), int(out.y));
    ui_internal::Walk(*this, [&](const ui_internal::Node& n) {
        // Returning false keeps the walk out of this whole subtree.
        if (n.alpha <= 0.002f) return false;  // nothing below can show
        UiDrawContext ctx{ui_internal::NodeQuad(n), n.rect, n.alpha, ui_internal::NodePixelsPerUnit(n)};
        // Graphics on the same object share one context and draw in component order.
        for (auto& comp : n.go->components())
            if (auto* g = ui_internal::AsGraphic(comp.get()); g && g->enabled() && !g->isDestroying()) g->Draw(r, ctx);
        return true;
    });
}
