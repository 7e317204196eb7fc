#pragma once
// Internal to the UI: the walk of a canvas tree that drawing, hits and scripted taps share.
#include <functional>

#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"

class Button;
class Canvas;
class CanvasGroup;
class Graphic;
class LayoutGroup;
class RectTransform;

namespace ui_internal {

// The UI's own components on an object: what GetComponent<T>() gives (the first one that is not
// being destroyed), found by a look-up of each component's type instead of a dynamic_cast per
// component, since the walks ask it of every element every frame.
RectTransform* RectOf(const GameObject* go);
LayoutGroup* LayoutOf(const GameObject* go);
CanvasGroup* GroupOf(const GameObject* go);
Canvas* CanvasOf(const GameObject* go);
Button* ButtonOf(const GameObject* go);
/// `c` as a Graphic, or nullptr (dynamic_cast<Graphic*> without its cost).
Graphic* AsGraphic(Component* c);

/// Local canvas units of an element -> canvas root units: scale then offset.
struct Xform {
    float sx = 1, sy = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {tx + sx * p.x, ty + sy * p.y}; }
};

struct Node {
    GameObject* go = nullptr;
    Canvas* canvas = nullptr;
    Rect rect;        ///< in the element's local units
    Xform xform;      ///< local -> canvas root units
    float alpha = 1;  ///< product of canvas groups, this object's included
    bool interactable = true;
    bool blocksRaycasts = true;
    int depth = 0;
};

/// Canvas root units -> output pixels.
Vec2 CanvasToScreen(const Canvas& c, Vec2 p);
Quad NodeQuad(const Node& n);
/// Output pixels per canvas unit along the element's top edge.
float NodePixelsPerUnit(const Node& n);

/// The root node of a canvas (its own canvas group applied). False for a world canvas that
/// cannot be mapped to the screen.
bool RootNode(Canvas& c, Node& out);
/// The node of a child, given its parent's node (lays out the parent's LayoutGroup first).
Node ChildNode(const Node& parent, GameObject* child);
/// Visits the canvas's active subtree depth first (parent before children, children in order).
/// `visit` returns false to skip a node's children.
void Walk(Canvas& c, const std::function<bool(const Node&)>& visit);
/// The node of any object under a canvas (walking up); false when no active canvas is above it.
bool NodeOf(GameObject* go, Node& out);

bool PointInQuad(const Quad& q, Vec2 p);

}  // namespace ui_internal
