#pragma once
// The part of the screen a HUD may use: clear of the rounded corners, the notch and the gesture
// bar. Where the device reports its insets the backend passes them on; otherwise, and never less
// than that, the top and bottom MIN_SHARE of the screen are kept free.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class SafeArea {
public:
    static constexpr float MIN_SHARE = 0.04f;

    /// The device's top and bottom insets in output pixels (0 when it reports none).
    static void SetInsets(float topPixels, float bottomPixels);
    /// The margins of screen canvases in canvas units: the larger of the device's inset and
    /// MIN_SHARE of the canvas height.
    static float TopMargin();
    static float BottomMargin();
    /// The same for a canvas `canvasHeight` units tall drawn `pixelsPerUnit` to the unit.
    static float MarginFor(float insetPixels, float canvasHeight, float pixelsPerUnit);
};

/// Keeps a top- or bottom-anchored element `gap` canvas units inside the safe margin, following
/// changes of the output size.
class SafeAreaFit : public Cloneable<SafeAreaFit> {
public:
    bool top = true;
    float gap = 0;
    void Start() override { Apply(); }
    void Update() override { Apply(); }
    void Apply();
};
