#pragma once
// The drawing interface of render layers, implemented by the backend for its output.
//
// Units: output pixels, origin top left, x right, y down (the same as Input's positions).
// Size() is the output's size (window drawable or offscreen surface).
//
// Layers: each drawing pass registers once with AddLayer(order, draw). Every rendered frame the
// backend clears to the main camera's colour (black without a camera) and calls the layers in
// ascending order; layers of equal order run in the order they were added. A layer added or
// removed while the layers draw takes effect with the next frame. Orders in use:
//   Renderer::WORLD   =    0  sprites and tile maps, through the main camera
//   Renderer::UI      =  100  screen-space UI canvases
//   Renderer::OVERLAY = 1000  overlays over everything (the test-ad screen, toasts)
// Headless runs call no layer. Draw calls are only valid inside a layer's callback.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

class Picture;

/// Four corners in output pixels, in the picture's order: top left, top right, bottom right,
/// bottom left. A rotated or flipped rectangle is just a different set of corners.
struct Quad {
    Vec2 p[4];
    /// An axis-aligned rect.
    static Quad FromRect(Rect r);
    /// A rect of size w x h centred on `centre`, turned `degrees` clockwise on screen.
    static Quad Rotated(Vec2 centre, float w, float h, float degrees);
};

class Renderer {
public:
    static constexpr int WORLD = 0;
    static constexpr int UI = 100;
    static constexpr int OVERLAY = 1000;

    virtual ~Renderer() = default;

    /// Output size in pixels.
    virtual Vec2 Size() const = 0;
    /// Draws `picture` (or its `source` sub-rect, in the picture's pixels at raster scale 1,
    /// origin top left) into `dest`, multiplied by `tint` (alpha blends). A picture that does not
    /// decode draws nothing.
    virtual void DrawPicture(Picture& picture, const Quad& dest, Color tint, const Rect* source = nullptr) = 0;
    /// Fills a quad with a colour (alpha blends).
    virtual void FillQuad(const Quad& dest, Color color) = 0;
    void FillRect(Rect r, Color color) { FillQuad(Quad::FromRect(r), color); }
    void DrawPicture(Picture& picture, Rect dest, Color tint, const Rect* source = nullptr) {
        DrawPicture(picture, Quad::FromRect(dest), tint, source);
    }

    // --- layers ---
    using Layer = std::function<void(Renderer&)>;
    /// Registers a drawing pass; returns a token for RemoveLayer.
    static int AddLayer(int order, Layer draw);
    static void RemoveLayer(int token);
    static bool HasLayer(int token);
    /// Clears every layer (tests).
    static void ClearLayers();
    /// Calls every layer in order (the backend's render hook). An exception in a layer is logged
    /// and the next layer runs.
    static void DrawLayers(Renderer& r);
};
