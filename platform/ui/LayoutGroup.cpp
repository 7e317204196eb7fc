/*
 * Arranges the visible children of an object as a column, a row or a grid by rewriting their
 * RectTransforms, and works out how much room they need along the flow. Both methods run over the
 * same filtered child list, so a child that is inactive, destroyed or without a RectTransform
 * takes no slot and no spacing. Placing overwrites the children's anchors, sizes and positions, so
 * values set on them by hand do not last.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiWalk.h"

namespace {
template <class F>
void ForLaidOut(const GameObject* go, F&& f) {
    for (size_t i = 0; i < go->childCount(); ++i) {
        GameObject* ch = go->GetChild(i);
        if (!ch->activeSelf() || ch->IsDestroyed()) continue;
        if (auto* rt = ui_internal::RectOf(ch)) f(*rt);
    }
}
}  // namespace

float LayoutGroup::ContentExtent(Rect r) const {
    float inner = r.w - paddingLeft - paddingRight;
    int n = 0;
    float sum = 0;
    ForLaidOut(gameObject(), [&](RectTransform& rt) {
        ++n;
        sum += kind == Kind::Horizontal ? rt.sizeDelta.x : rt.sizeDelta.y;
    });
    switch (kind) {
        // Three children 50 high with spacing 10 and no padding need 150 + 20 = 170. The max keeps
        // an empty list from subtracting a gap.
        case Kind::Vertical: return paddingTop + paddingBottom + sum + spacing.y * float(std::max(0, n - 1));
        case Kind::Horizontal: return paddingLeft + paddingRight + sum + spacing.x * float(std::max(0, n - 1));
        case Kind::Grid: {
            // One extra spacing is added because the last column has no gap after it: inner 320,
            // cells of 100 and spacing 10 give 330 / 110 = 3 columns. The minimum of 1 keeps the
            // division for the rows valid.
            int cols =
                columns > 0 ? columns : std::max(1, int(std::floor((inner + spacing.x) / (cellSize.x + spacing.x))));
            // Rounds up, so 7 children in 3 columns take (7 + 2) / 3 = 3 rows.
            int rows = (n + cols - 1) / cols;
            return paddingTop + paddingBottom + float(rows) * cellSize.y + spacing.y * float(std::max(0, rows - 1));
        }
    }
    return 0;
}

void LayoutGroup::Apply(Rect r) {
    float innerW = r.w - paddingLeft - paddingRight;
    float innerH = r.h - paddingTop - paddingBottom;
    float x = paddingLeft, y = paddingTop;
    int index = 0, count = 0;
    // Counted before anything is placed, because centring the last grid row depends on how many
    // children it holds.
    ForLaidOut(gameObject(), [&](RectTransform&) { ++count; });
    int cols = columns > 0 ? columns : std::max(1, int(std::floor((innerW + spacing.x) / (cellSize.x + spacing.x))));
    ForLaidOut(gameObject(), [&](RectTransform& rt) {
        // Place by the child's top-left corner relative to the container's top-left corner.
        Vec2 size = rt.sizeDelta;
        Vec2 at;
        switch (kind) {
            case Kind::Vertical:
                if (controlChildSize) size.x = innerW;
                at = {centerRows ? paddingLeft + (innerW - size.x) / 2 : paddingLeft, y};
                y += size.y + spacing.y;
                break;
            case Kind::Horizontal:
                if (controlChildSize) size.y = innerH;
                at = {x, paddingTop};
                x += size.x + spacing.x;
                break;
            case Kind::Grid: {
                size = cellSize;
                int row = index / cols, col = index % cols;
                // The last row can be short and is centred by its own width: with 7 children in 3
                // columns, row 2 holds min(3, 7 - 6) = 1.
                int inRow = std::min(cols, count - row * cols);
                float rowWidth = float(inRow) * cellSize.x + float(inRow - 1) * spacing.x;
                float left = centerRows ? paddingLeft + (innerW - rowWidth) / 2 : paddingLeft;
                at = {left + float(col) * (cellSize.x + spacing.x), paddingTop + float(row) * (cellSize.y + spacing.y)};
                break;
            }
        }
        // With both anchors on one point, sizeDelta is the full size.
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.sizeDelta = size;
        // anchoredPosition locates the pivot, not the corner: a child placed at x 20, 100 wide
        // with pivot 0.5, gets 70.
        rt.anchoredPosition = {at.x + size.x * rt.pivot.x, at.y + size.y * rt.pivot.y};
        ++index;
    });
}
