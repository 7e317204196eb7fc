/*
 * Scales the content evenly by the tighter of the two axis ratios, within the set limits.
 */
#include "menus/FitContent.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

float FitContent::ScaleFor(Vec2 room) const {
    if (designSize.x <= 0 || designSize.y <= 0) return 1;
    // A 100 by 100 design with margin 10 in a 100 by 220 room gives min(0.8, 2.0) = 0.8.
    float sx = (room.x - 2 * margin) / designSize.x;
    float sy = (room.y - 2 * margin) / designSize.y;
    return std::clamp(std::min(sx, sy), minScale, maxScale);
}

void FitContent::Fit() {
    GameObject* target = content.Get();
    auto* rect = gameObject()->GetComponent<RectTransform>();
    if (!target || !rect) return;
    Rect r = rect->RectInCanvas();
    float s = ScaleFor({r.w, r.h});
    target->localScale = {s, s, 1};
}
