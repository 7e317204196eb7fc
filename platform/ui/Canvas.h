#pragma once
// The root of a UI tree.
//
// Screen canvases are laid out on the 1080x1920 portrait reference, scaled by
// min(outputWidth / 1080, outputHeight / 1920): the whole reference always fits, and the longer
// side grows (a 9:20 phone gets a 1080x2400 canvas, a tablet a wider one). Layouts anchored to
// the edges follow the screen; centred ones keep their size. Screen canvases draw in the UI
// render layer by ascending sortingOrder; `overlay` canvases (test ad, toast) draw over
// everything in the overlay layer. A `modal` canvas takes every tap while it is up.
//
// World canvases stand in the world: the canvas object's RectTransform gives the size (canvas
// units) and pivot, and the object's transform places it, one canvas unit being one local unit
// of the object (give the object a small scale, e.g. 0.01). They are drawn through the main
// camera inside the world pass, sorted with sprites and tile maps by sortingOrder (ties in scene
// order), and hit under every screen canvas.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Listed.h"
#include "platform/core/Math.h"
#include "platform/render/WorldRenderer.h"

class Renderer;

class Canvas : public Cloneable<Canvas>, public WorldDrawable, public Listed<Canvas> {
public:
    static constexpr float REFERENCE_WIDTH = 1080, REFERENCE_HEIGHT = 1920;

    enum class RenderMode { ScreenSpace, WorldSpace };
    RenderMode renderMode = RenderMode::ScreenSpace;
    int sortingOrder = 0;
    bool overlay = false;
    bool modal = false;

    /// Output pixels per canvas unit of screen canvases for the current output size.
    static float ScaleFactor();
    /// The screen canvas size in canvas units (1080 x 1920 or larger on one side).
    static Vec2 ScreenCanvasSize();
    /// A point of the 1080x1920 reference (origin top left) in output pixels: the reference
    /// is stretched over the whole output, so its corners are the output's corners.
    static Vec2 ReferenceToScreen(Vec2 reference);

    /// World point -> output pixels for world canvases. The backends set the main camera's
    /// mapping; an empty function goes back to that default. Without a main camera (and no
    /// mapping of one's own) world canvases are neither drawn nor hit.
    static void SetWorldToScreen(std::function<Vec2(Vec3)> fn);
    /// The mapping in use (the main camera's when none was set); empty when there is none.
    static std::function<Vec2(Vec3)> WorldToScreen();
    /// The main camera's mapping (output pixels, origin top left, y down).
    static Vec2 MainCameraWorldToScreen(Vec3 world);

    /// Every canvas that IsActiveRoot, in draw order (world, screen by sortingOrder, overlays by
    /// sortingOrder; ties in scene order). Looks at the live canvases only, not at every object.
    static void ActiveCanvases(std::vector<Canvas*>& out);
    /// Drawn and hit as the root of its tree now: enabled, not being destroyed, its object active
    /// in a loaded scene, and no Canvas (enabled or not) on any object above it.
    bool IsActiveRoot() const;

    /// Registers the UI's render layers (done on the first canvas; call again after
    /// Renderer::ClearLayers). World canvases draw in the world layer (WorldRenderer).
    static void InstallRenderLayers();
    /// Draws every canvas of one pass (0 world, 1 screen, 2 overlay) now, in draw order.
    static void DrawPass(Renderer& r, int pass);
    /// Draws this canvas's tree now.
    void DrawTree(Renderer& r);

    void Awake() override;

    // WorldDrawable: top-level world-space canvases.
    bool DrawsInWorld() const override;
    int WorldSortingOrder() const override { return sortingOrder; }
    void DrawInWorld(Renderer& r) override { DrawTree(r); }
};
