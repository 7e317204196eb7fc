#pragma once
// Lays out the active children of its object in child order: a vertical list (top to bottom), a
// horizontal list (left to right) or a grid (rows of cellSize cells, left to right, then down).
//
// The children's RectTransforms are placed from the top-left corner of the container's rect minus
// the padding (anchors and pivot at the top left); lists keep each child's own size unless
// `controlChildSize` makes it fill the cross axis. With `fitContent` the container's size along
// the flow grows to hold every child (the content of a scroll list). The layout is applied
// whenever the UI is walked (drawing, hits, a scripted tap), so it is never stale.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class LayoutGroup : public Cloneable<LayoutGroup> {
public:
    enum class Kind { Vertical, Horizontal, Grid };
    Kind kind = Kind::Vertical;
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    Vec2 spacing;
    Vec2 cellSize{100, 100};  ///< grid cells
    int columns = 0;          ///< grid: fixed column count; 0: as many as fit
    bool centerRows = true;   ///< grid and vertical list: centre the children horizontally
    bool controlChildSize = false;
    bool fitContent = false;

    /// Places the children for a container rect (canvas units, the container's local space).
    void Apply(Rect containerRect);
    /// The size the content needs along the flow (height for vertical and grid, width for
    /// horizontal), padding included.
    float ContentExtent(Rect containerRect) const;
};
