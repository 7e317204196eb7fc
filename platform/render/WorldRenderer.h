#pragma once
// The world layer (Renderer::WORLD): sprites and tile maps of the loaded scenes seen through the
// main camera, in ascending sortingOrder, ties in scene order (depth first, kept-alive objects
// first). Nothing is drawn without a main camera.
class Renderer;

class WorldRenderer {
public:
    /// Registers the world layer once (later calls do nothing while it is registered).
    static void Install();
    /// Draws the world into `r` (what the layer does).
    static void Draw(Renderer& r);
};
