#pragma once
// The world layer (Renderer::WORLD): sprites and tile maps of the loaded scenes seen through the
// main camera, in ascending sortingOrder, ties in scene order (depth first, kept-alive objects
// first). Nothing is drawn without a main camera.
//
// Other components that stand in the world (world-space UI canvases) implement WorldDrawable and
// are drawn in the same sorted pass, so a sprite of a higher order covers them and one of a
// lower order stays below.
class Renderer;

class WorldDrawable {
public:
    virtual ~WorldDrawable() = default;
    /// Whether it draws in the world pass now (e.g. only world-space canvases, not nested ones).
    virtual bool DrawsInWorld() const = 0;
    /// Its place among the sprites' sortingOrder values.
    virtual int WorldSortingOrder() const = 0;
    /// Draws it (and whatever it owns below it) in output pixels.
    virtual void DrawInWorld(Renderer& r) = 0;
};

class WorldRenderer {
public:
    /// Registers the world layer once (later calls do nothing while it is registered).
    static void Install();
    /// Draws the world into `r` (what the layer does).
    static void Draw(Renderer& r);
};
