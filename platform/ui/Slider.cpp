/*
 * Turns a value within a range into a 0 to 1 share and sets the fill's right anchor to it.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

// An empty or reversed range shows as 0, which also avoids a division by zero.
float Slider::normalizedValue() const { return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0; }

void Slider::SetValue(float v) {
    float clamped = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    bool changed = clamped != value_;
    value_ = clamped;
    UpdateFill();
    // Listeners run last, so they already see the new value and fill.
    if (changed) onValueChanged.Invoke(value_);
}

void Slider::UpdateFill() {
    if (RectTransform* f = fillRect.Get()) {
        f->anchorMin = {0, 0};
        f->anchorMax = {normalizedValue(), 1};
        f->sizeDelta = {0, 0};
        f->anchoredPosition = {0, 0};
    }
}
