/*
 * Turns anchors, pivot, offset and size into rectangles. Layout is plain arithmetic on a parent
 * rect, while RectInCanvas and ScreenQuad ask the UI walk for the object's node, which carries the
 * transforms from above, and return an empty value when there is none.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiWalk.h"

RectTransform& RectTransform::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {};
    // The delta is added to the parent's size, so an inset of 30 in a 700x120 box leaves 640x60.
    sizeDelta = {-2 * inset, -2 * inset};
    return *this;
}

RectTransform& RectTransform::Place(Vec2 anchor, Vec2 pos, Vec2 size) {
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = pos;
    sizeDelta = size;
    return *this;
}

Rect RectTransform::Layout(Rect p) const {
    float ax0 = p.x + p.w * anchorMin.x, ax1 = p.x + p.w * anchorMax.x;
    float ay0 = p.y + p.h * anchorMin.y, ay1 = p.y + p.h * anchorMax.y;
    // With anchors (0.5, 1), pivot (0.5, 0.5), offset (0, -260) and size 700x120 in a 1080x2400
    // parent, the pivot lands at (540, 2140) and the rect starts at (190, 2080).
    float w = (ax1 - ax0) + sizeDelta.x, h = (ay1 - ay0) + sizeDelta.y;
    float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

Rect RectTransform::RectInCanvas() const {
    ui_internal::Node n;
    if (!ui_internal::NodeOf(gameObject(), n)) return {};
    Vec2 a = n.xform.Apply({n.rect.x, n.rect.y});
    Vec2 b = n.xform.Apply({n.rect.x + n.rect.w, n.rect.y + n.rect.h});
    // A negative scale swaps the corners; min and abs keep the width and height positive.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Quad RectTransform::ScreenQuad() const {
    ui_internal::Node n;
    if (!ui_internal::NodeOf(gameObject(), n)) return {};
    return ui_internal::NodeQuad(n);
}

Vec2 RectTransform::ScreenCenter() const {
    Quad q = ScreenQuad();
    return {(q.p[0].x + q.p[1].x + q.p[2].x + q.p[3].x) / 4, (q.p[0].y + q.p[1].y + q.p[2].y + q.p[3].y) / 4};
}

Canvas* RectTransform::canvas() const {
    for (GameObject* g = gameObject(); g; g = g->parent())
        if (auto* c = ui_internal::CanvasOf(g)) {
            // the top-level canvas draws this element
            Canvas* top = c;
            // Goes on to the root, since the outermost canvas found replaces any nested one.
            for (GameObject* up = g->parent(); up; up = up->parent())
                if (auto* cc = ui_internal::CanvasOf(up)) top = cc;
            return top;
        }
    return nullptr;
}
