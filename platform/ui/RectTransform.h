#pragma once
// The rectangle of a UI element inside its parent's rectangle.
//
// UI units are canvas units (the 1080x1920 portrait reference for screen canvases), origin top
// left, x right, y DOWN everywhere in the UI: anchors (0, 0) are the parent's top-left corner and
// (1, 1) its bottom-right; a positive anchoredPosition.y moves an element down.
//
// The rect: the anchors pick a region of the parent's rect; sizeDelta is added to that region's
// size; the pivot (0..1 inside the element) sits at the anchors' pivot point plus
// anchoredPosition. The GameObject's localPosition (x, y, y down) then moves the element and its
// children, and localScale (x, y) scales them about the pivot, so panel slides and cell scales
// written against the transform work on UI too. Rotation is not applied to UI.
//
// An object under a canvas without a RectTransform fills its parent's rect.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

class Canvas;

class RectTransform : public Cloneable<RectTransform> {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    /// Anchors at the parent's corners, no size delta: fills the parent.
    RectTransform& Stretch(float inset = 0);
    /// Fixed size at one anchor point of the parent (pivot = anchor), offset by `pos`.
    RectTransform& Place(Vec2 anchor, Vec2 pos, Vec2 size);

    /// The rect in the parent's local units, given the parent's rect.
    Rect Layout(Rect parent) const;

    /// The element's rect in canvas units (parents' positions and scales included).
    Rect RectInCanvas() const;
    /// The element's corners in output pixels (top left, top right, bottom right, bottom left).
    Quad ScreenQuad() const;
    Vec2 ScreenCenter() const;
    /// The canvas this element is drawn on, or nullptr when none is above it.
    Canvas* canvas() const;
};
