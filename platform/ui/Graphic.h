#pragma once
// Base of UI elements that draw (Image, Text): a colour and whether pointer hits land on it.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

/// Where and how a graphic is drawn this frame (filled in by the canvas walk).
struct UiDrawContext {
    Quad quad;                ///< the element's corners in output pixels
    Rect rect;                ///< the element's rect in its own local canvas units
    float alpha = 1;          ///< product of the canvas groups above
    float pixelsPerUnit = 1;  ///< output pixels per canvas unit (for text sharpness)
};

class Graphic : public Cloneable<Graphic> {
public:
    Color color{1, 1, 1, 1};
    /// Pointer hits stop here (and reach the button above it).
    bool raycastTarget = true;
    /// Set by a Button that uses this graphic as its target (normal / pressed / disabled tint).
    Color stateTint{1, 1, 1, 1};

    virtual void Draw(Renderer&, const UiDrawContext&) {}
};
