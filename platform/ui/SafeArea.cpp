/*
 * Turns the device's screen insets into canvas-unit margins and places anchored elements inside
 * them. The backend stores pixel insets in one static pair, and the margins are computed from it
 * on demand, so a new inset or output size takes effect at the next Apply.
 */
#include "platform/ui/SafeArea.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {
struct Insets {
    float top = 0, bottom = 0;
};
Insets& DeviceInsets() {
    static Insets insets;
    return insets;
}
}  // namespace

void SafeArea::SetInsets(float topPixels, float bottomPixels) {
    DeviceInsets() = {std::max(topPixels, 0.f), std::max(bottomPixels, 0.f)};
}

float SafeArea::MarginFor(float insetPixels, float canvasHeight, float pixelsPerUnit) {
    // An inset of 120 pixels at 1.5 pixels per unit is 80 units, which beats the 76.8 that
    // MIN_SHARE gives on a 1920-unit canvas.
    float inset = pixelsPerUnit > 0 ? insetPixels / pixelsPerUnit : 0.f;
    return std::max(inset, MIN_SHARE * canvasHeight);
}

float SafeArea::TopMargin() {
    return MarginFor(DeviceInsets().top, Canvas::ScreenCanvasSize().y, Canvas::ScaleFactor());
}

float SafeArea::BottomMargin() {
    return MarginFor(DeviceInsets().bottom, Canvas::ScreenCanvasSize().y, Canvas::ScaleFactor());
}

void SafeAreaFit::Apply() {
    RectTransform* rect = gameObject()->GetComponent<RectTransform>();
    if (!rect) return;
    // y grows downwards, so a bottom element moves up by a negative offset.
    rect->anchoredPosition.y = top ? SafeArea::TopMargin() + gap : -(SafeArea::BottomMargin() + gap);
}
