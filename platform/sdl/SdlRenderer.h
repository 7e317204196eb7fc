#pragma once
// The Renderer over an SDL_Renderer, drawing straight into the screen's back buffer (or, in the
// software renderer, the backend's frame surface): pictures become textures when first drawn (and
// again when they change), quads are copied or cut into clipped triangles. In the software
// renderer the triangles and fills are drawn by SoftRaster into the frame surface.
//
// Every picture texture sits in one table by id; a picture keeps only the id, so a picture that
// outlives the renderer never frees a texture twice (ids are never reused), and dropping the whole
// table (a lost graphics device, the end of a run) makes each picture upload itself again the
// next time it is drawn.
#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/sdl/SoftRaster.h"

class SdlRenderer final : public Renderer {
public:
    SDL_Renderer* sdl = nullptr;
    int w = 0, h = 0;

    /// Draw triangles and fills with SoftRaster into `frame` (SDL_PIXELFORMAT_RGBA32, the
    /// surface `sdl` was made on with SDL_CreateSoftwareRenderer); nullptr: through SDL.
    /// Pictures uploaded after this keep a copy of their pixels for the raster.
    void SetSoftwareFrame(SDL_Surface* frame) { soft_ = frame; }

    Vec2 Size() const override { return {float(w), float(h)}; }
    void DrawPicture(Picture& picture, const Quad& q, Color tint, const Rect* source) override;
    void FillQuad(const Quad& q, Color c) override;

    /// The texture of `p`, made (or updated) from its pixels when needed; nullptr when the
    /// picture has no pixels or the renderer cannot make a texture.
    SDL_Texture* TextureFor(Picture& p);
    /// Destroys every picture texture; returns how many there were.
    static size_t DestroyTextures();
    /// Picture textures alive now.
    static size_t TextureCount();
    /// Picture textures made since the program started (a test sees them made again).
    static size_t TexturesMade();
    /// Software renderer: pictures' parts kept scaled to the size they are drawn upright at.
    static size_t ScaledCopyCount();
    /// The frame is drawn: scaled copies not drawn in the last two frames are dropped.
    void EndFrame();

    static Uint8 To8(float v);
    static SDL_Color ToSdl(Color c);

private:
    bool CopyUpright(SDL_Texture* tex, const Quad& q, SDL_Color col, float u0, float v0, float u1, float v1,
                     uintptr_t id, const std::vector<uint8_t>* plain);
    bool BlitScaledCopy(SDL_Texture* tex, uintptr_t id, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color col,
                        const std::vector<uint8_t>& plain, int tw, int th);
    void Geometry(SDL_Texture* tex, const Quad& q, SDL_Color col, std::array<SDL_FPoint, 4> uv,
                  const softraster::Texels* texels);
    void AddClipped(const SDL_Vertex (&quad)[4]);
    void DrawSoft(SDL_Texture* tex, const softraster::Texels* texels);
    softraster::Frame Frame() const;  // the software frame (soft_ set)

    SDL_Surface* soft_ = nullptr;
    uint64_t frame_ = 0;

    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
};
