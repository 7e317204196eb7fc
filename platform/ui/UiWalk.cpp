/*
 * Resolves the objects under a canvas into nodes holding a rect, a scale and offset to canvas
 * units, an alpha and input flags, and maps those to output pixels. A full walk goes down from the
 * root node, while the look-up of a single object climbs to its canvas and comes back down; both
 * build children with the same function, so they agree on geometry. A child's node needs its
 * parent's finished node, and building it may rewrite RectTransforms through layout groups.
 * Component look-ups share one cache of type bits.
 */
#include "platform/ui/UiWalk.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/KindCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace {
// Separate bits, so one component can match several kinds.
enum : uint32_t { RECT = 1, LAYOUT = 2, GROUP = 4, GRAPHIC = 8, CANVAS = 16, BUTTON = 32 };

uint32_t ClassifyUi(const Component& c) {
    uint32_t k = 0;
    if (dynamic_cast<const RectTransform*>(&c)) k |= RECT;
    if (dynamic_cast<const LayoutGroup*>(&c)) k |= LAYOUT;
    if (dynamic_cast<const CanvasGroup*>(&c)) k |= GROUP;
    if (dynamic_cast<const Graphic*>(&c)) k |= GRAPHIC;
    if (dynamic_cast<const Canvas*>(&c)) k |= CANVAS;
    if (dynamic_cast<const Button*>(&c)) k |= BUTTON;
    return k;
}

KindCache& UiKinds() {
    static KindCache k(&ClassifyUi);
    return k;
}

// Each UI type has one non-virtual path down to Component, so once the kind is known a static_cast
// lands where the dynamic_cast would.
template <class T, uint32_t KIND>
T* First(const GameObject* go) {
    KindCache& kinds = UiKinds();
    for (auto& c : go->components())
        if (!c->isDestroying() && (kinds.Of(*c) & KIND)) return static_cast<T*>(c.get());
    return nullptr;
}
}  // namespace

namespace ui_internal {

RectTransform* RectOf(const GameObject* go) { return First<RectTransform, RECT>(go); }
LayoutGroup* LayoutOf(const GameObject* go) { return First<LayoutGroup, LAYOUT>(go); }
CanvasGroup* GroupOf(const GameObject* go) { return First<CanvasGroup, GROUP>(go); }
Canvas* CanvasOf(const GameObject* go) { return First<Canvas, CANVAS>(go); }
Button* ButtonOf(const GameObject* go) { return First<Button, BUTTON>(go); }
// Unlike the look-ups above, this does not skip a component that is being destroyed, and `c` must
// not be null.
Graphic* AsGraphic(Component* c) { return (UiKinds().Of(*c) & GRAPHIC) ? static_cast<Graphic*>(c) : nullptr; }

Vec2 CanvasToScreen(const Canvas& c, Vec2 p) {
    if (c.renderMode == Canvas::RenderMode::ScreenSpace) {
        float k = Canvas::ScaleFactor();
        return {p.x * k, p.y * k};
    }
    // Canvas y runs down and the object's y runs up, hence the sign change. The mapping function
    // has to be set by now; RootNode turns world canvases away when it is not.
    Vec3 world = c.gameObject()->TransformPoint(Vec3(p.x, -p.y, 0));
    return Canvas::WorldToScreen()(world);
}

Quad NodeQuad(const Node& n) {
    const Rect& r = n.rect;
    // The order top left, top right, bottom right, bottom left matters: Text::Draw interpolates
    // between these corners by index.
    Vec2 c[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    Quad q;
    for (int i = 0; i < 4; ++i) q.p[i] = CanvasToScreen(*n.canvas, n.xform.Apply(c[i]));
    return q;
}

float NodePixelsPerUnit(const Node& n) {
    // A negative scale mirrors the element but must not give a negative density.
    if (n.canvas->renderMode == Canvas::RenderMode::ScreenSpace) return Canvas::ScaleFactor() * std::abs(n.xform.sy);
    // For a world canvas the density is the screen length of one local unit in y, measured at the
    // local origin.
    Vec2 a = CanvasToScreen(*n.canvas, n.xform.Apply({0, 0}));
    Vec2 b = CanvasToScreen(*n.canvas, n.xform.Apply({0, 1}));
    return (b - a).Length();
}

// Alphas multiply (0.5 inside 0.5 gives 0.25), and the flags are combined with "and", so a child's
// group cannot switch back on what a group above switched off.
static void ApplyGroup(GameObject* go, Node& n) {
    if (auto* g = GroupOf(go); g && g->enabled()) {
        n.alpha *= g->alpha;
        n.interactable = n.interactable && g->interactable;
        n.blocksRaycasts = n.blocksRaycasts && g->blocksRaycasts;
    }
}

bool RootNode(Canvas& c, Node& out) {
    GameObject* go = c.gameObject();
    if (!go || !go->activeInHierarchy()) return false;
    out = Node{};
    out.go = go;
    out.canvas = &c;
    if (c.renderMode == Canvas::RenderMode::ScreenSpace) {
        Vec2 s = Canvas::ScreenCanvasSize();
        out.rect = {0, 0, s.x, s.y};
    } else {
        if (!Canvas::WorldToScreen()) return false;
        auto* rt = RectOf(go);
        Vec2 size = rt ? rt->sizeDelta : Vec2{100, 100};
        Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
        // Puts the local origin on the pivot, where the object's own position is: 400x200 with a
        // centred pivot starts at (-200, -100).
        out.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    }
    ApplyGroup(go, out);
    return true;
}

Node ChildNode(const Node& parent, GameObject* child) {
    // Must come before the child's RectTransform is read, since it rewrites it. Repeating it for
    // each sibling lets a list take in a size that fitContent changed on an earlier child.
    if (auto* lg = LayoutOf(parent.go); lg && lg->enabled()) lg->Apply(parent.rect);
    Node n;
    n.go = child;
    n.canvas = parent.canvas;
    n.depth = parent.depth + 1;
    n.alpha = parent.alpha;
    n.interactable = parent.interactable;
    n.blocksRaycasts = parent.blocksRaycasts;
    auto* rt = RectOf(child);
    Rect L = rt ? rt->Layout(parent.rect) : parent.rect;
    if (auto* lg = LayoutOf(child); rt && lg && lg->enabled() && lg->fitContent) {
        // Needs the first layout's rect, because a grid's column count, and so its height, depends
        // on the width.
        float extent = lg->ContentExtent(L);
        if (lg->kind == LayoutGroup::Kind::Horizontal) {
            // Layout adds sizeDelta to the region between the anchors, so that region is taken
            // off: extent 500 in a parent 800 wide with anchors 0 to 0.25 gives 500 - 200 = 300.
            rt->sizeDelta.x = extent - parent.rect.w * (rt->anchorMax.x - rt->anchorMin.x);
        } else {
            rt->sizeDelta.y = extent - parent.rect.h * (rt->anchorMax.y - rt->anchorMin.y);
        }
        // The new size also shifts the rect around its pivot, so it is laid out again.
        L = rt->Layout(parent.rect);
    }
    n.rect = L;
    Vec2 pivot = rt ? Vec2{L.x + L.w * rt->pivot.x, L.y + L.h * rt->pivot.y} : Vec2{L.x + L.w / 2, L.y + L.h / 2};
    Vec3 lp = child->localPosition, ls = child->localScale;
    const Xform& px = parent.xform;
    n.xform.sx = px.sx * ls.x;
    n.xform.sy = px.sy * ls.y;
    // Scales about the pivot and then moves by localPosition. With an unscaled parent at 0, pivot
    // 100, scale 0.5 and no move, the offset is 50, and the pivot stays put: 50 + 0.5 * 100 = 100.
    n.xform.tx = px.tx + px.sx * (pivot.x + lp.x - ls.x * pivot.x);
    n.xform.ty = px.ty + px.sy * (pivot.y + lp.y - ls.y * pivot.y);
    ApplyGroup(child, n);
    return n;
}

static void WalkChildren(const Node& parent, const std::function<bool(const Node&)>& visit) {
    GameObject* go = parent.go;
    for (size_t i = 0; i < go->childCount(); ++i) {
        GameObject* ch = go->GetChild(i);
        // The object's own flag is enough, as the ancestors were checked on the way down.
        if (!ch->activeSelf() || ch->IsDestroyed()) continue;
        Node n = ChildNode(parent, ch);
        if (visit(n)) WalkChildren(n, visit);
    }
}

void Walk(Canvas& c, const std::function<bool(const Node&)>& visit) {
    Node root;
    if (!RootNode(c, root)) return;
    if (visit(root)) WalkChildren(root, visit);
}

bool NodeOf(GameObject* go, Node& out) {
    if (!go || !go->activeInHierarchy()) return false;
    if (auto* c = CanvasOf(go); c && c->enabled()) {
        // A canvas below another one is treated as an ordinary child and takes the outer canvas's
        // mapping, as it does in Walk.
        bool nested = false;
        for (GameObject* up = go->parent(); up && !nested; up = up->parent())
            if (CanvasOf(up)) nested = true;
        if (!nested) return RootNode(*c, out);
    }
    if (!go->parent()) return false;
    Node parent;
    if (!NodeOf(go->parent(), parent)) return false;
    // The recursion has resolved the whole chain above, so the cost grows with depth.
    out = ChildNode(parent, go);
    return true;
}

bool PointInQuad(const Quad& q, Vec2 p) {
    // Convex quad, either winding: the point is on the same side of all four edges.
    float x0 = q.p[0].x, x1 = x0, y0 = q.p[0].y, y1 = y0;
    for (const Vec2& c : q.p) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    // Rejects points outside the bounding box and quads without width or height. A quad collapsed
    // to a point would otherwise give four zero cross products and pass the test below.
    if (x1 - x0 <= 0 || y1 - y0 <= 0 || p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1) return false;
    int pos = 0, neg = 0;
    for (int i = 0; i < 4; ++i) {
        Vec2 a = q.p[i], b = q.p[(i + 1) % 4];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // The small tolerance leaves a point on an edge uncounted, so edges belong to the quad.
        if (cross > 1e-6f)
            ++pos;
        else if (cross < -1e-6f)
            ++neg;
    }
    return pos == 0 || neg == 0;
}

}  // namespace ui_internal
