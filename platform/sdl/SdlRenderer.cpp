#include "platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "platform/render/Picture.h"
#include "platform/sdl/SdlResample.h"
#include "platform/sdl/SoftRaster.h"

namespace {
// A picture's part scaled once to the size it is drawn upright at (the software renderer only).
struct ScaledCopy {
    SDL_Rect src{};
    int w = 0, h = 0;
    SDL_Surface* s = nullptr;
    uint64_t used = 0;  // the frame it was last drawn in
};
struct TextureEntry {
    SDL_Texture* tex = nullptr;
    std::vector<ScaledCopy> scaled;
    // The software renderer's copy of the pixels in tiles of 32 x 32 (see softraster::Texels).
    std::vector<uint32_t> tiled;
    std::vector<uint8_t> clear;
    std::vector<uint8_t> alpha;  // instead of tiled for a picture in one colour
    uint32_t rgb = 0;
    int w = 0, h = 0;
};
struct TextureTable {
    std::unordered_map<uintptr_t, TextureEntry> byId;
    uintptr_t nextId = 1;
    size_t made = 0;
    size_t scaled = 0;  // scaled copies alive in all entries
};
// Never destroyed: pictures held in static caches are released after main returns, in an order
// relative to this table that the toolchain decides.
TextureTable& textures() {
    static TextureTable* t = new TextureTable;
    return *t;
}
void FreeScaled(TextureEntry& e) {
    auto& t = textures();
    for (ScaledCopy& c : e.scaled) SDL_FreeSurface(c.s);
    t.scaled -= e.scaled.size();
    e.scaled.clear();
}
void ReleaseTexture(void* handle) {
    auto& t = textures();
    auto it = t.byId.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.byId.end()) return;
    FreeScaled(it->second);
    SDL_DestroyTexture(it->second.tex);
    t.byId.erase(it);
}

// The software renderer draws garbage (or crashes) with turned quads of textures much over 2048
// px, and phones cap texture sizes too: no texture is made larger than this on its longer side.
constexpr int MAX_TEXTURE_SIZE = 2048;
// Textured quads are cut into pieces so that (output pixels x texture's longer side) of a piece
// stays under this (see Geometry).
constexpr double MAX_TRIANGLE_LOAD = 4e8;
}  // namespace

Uint8 SdlRenderer::To8(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }
SDL_Color SdlRenderer::ToSdl(Color c) { return {To8(c.r), To8(c.g), To8(c.b), To8(c.a)}; }

size_t SdlRenderer::DestroyTextures() {
    auto& t = textures();
    size_t n = t.byId.size();
    for (auto& [id, e] : t.byId) {
        FreeScaled(e);
        SDL_DestroyTexture(e.tex);
    }
    t.byId.clear();
    return n;
}
size_t SdlRenderer::TextureCount() { return textures().byId.size(); }
size_t SdlRenderer::TexturesMade() { return textures().made; }
size_t SdlRenderer::ScaledCopyCount() { return textures().scaled; }

void SdlRenderer::EndFrame() {
    ++frame_;
    auto& t = textures();
    if (t.scaled == 0) return;
    // A copy not drawn in the last two frames goes: its picture is drawn at another size now
    // (a tween), or not at all.
    for (auto& [id, e] : t.byId) {
        size_t before = e.scaled.size();
        std::erase_if(e.scaled, [&](ScaledCopy& c) {
            if (c.used + 2 >= frame_) return false;
            SDL_FreeSurface(c.s);
            return true;
        });
        t.scaled -= before - e.scaled.size();
    }
}

SDL_Texture* SdlRenderer::TextureFor(Picture& p) {
    auto& bd = p.backendData();
    auto& t = textures();
    auto it = bd.handle ? t.byId.find(reinterpret_cast<uintptr_t>(bd.handle)) : t.byId.end();
    SDL_Texture* tex = it != t.byId.end() ? it->second.tex : nullptr;
    if (tex && bd.version == p.version()) return tex;
    const std::vector<uint8_t>* px = p.Pixels();
    if (!px) return nullptr;
    int pw = p.rasterWidth(), ph = p.rasterHeight();
    std::vector<uint8_t> small;
    if (std::max(pw, ph) > MAX_TEXTURE_SIZE) {
        small = DownsampleRgba(*px, p.rasterWidth(), p.rasterHeight(), MAX_TEXTURE_SIZE, pw, ph);
        px = &small;
    }
    int tw = 0, th = 0;
    if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    if (!tex || tw != pw || th != ph) {
        if (bd.handle && bd.release) bd.release(bd.handle);
        tex = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pw, ph);
        if (!tex) return nullptr;
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        ++t.made;
        uintptr_t id = t.nextId++;
        t.byId[id].tex = tex;
        bd.handle = reinterpret_cast<void*>(id);
        bd.release = &ReleaseTexture;
    }
    SDL_UpdateTexture(tex, nullptr, px->data(), pw * 4);
    if (soft_) {
        TextureEntry& e = t.byId[reinterpret_cast<uintptr_t>(bd.handle)];
        FreeScaled(e);
        e.w = pw, e.h = ph;
        softraster::Tile(reinterpret_cast<const uint32_t*>(px->data()), pw, ph, e.tiled, e.alpha, e.rgb, e.clear);
    }
    bd.version = p.version();
    return tex;
}

void SdlRenderer::DrawPicture(Picture& picture, const Quad& q, Color tint, const Rect* source) {
    if (tint.a <= 0) return;
    if (picture.width() > 0 && picture.height() > 0) {
        // Output pixels per raster pixel along each side: an SVG drawn much larger than its
        // raster is rasterised again at that density (once; the picture keeps it).
        float sw = (source ? source->w : float(picture.width())) * picture.rasterScale();
        float sh = (source ? source->h : float(picture.height())) * picture.rasterScale();
        if (sw > 0 && sh > 0) {
            float mag = std::max((q.p[1] - q.p[0]).Length() / sw, (q.p[3] - q.p[0]).Length() / sh);
            picture.DrawnAt(mag);
        }
    }
    SDL_Texture* tex = TextureFor(picture);
    if (!tex) return;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (source && picture.width() > 0 && picture.height() > 0) {
        u0 = source->x / picture.width();
        v0 = source->y / picture.height();
        u1 = (source->x + source->w) / picture.width();
        v1 = (source->y + source->h) / picture.height();
    }
    // The picture's own pixels are the texture's unless the texture had to be made smaller.
    const std::vector<uint8_t>* plain = nullptr;
    if (soft_) {
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        if (tw == picture.rasterWidth() && th == picture.rasterHeight()) plain = picture.Pixels();
    }
    if (CopyUpright(tex, q, ToSdl(tint), u0, v0, u1, v1, reinterpret_cast<uintptr_t>(picture.backendData().handle),
                    plain))
        return;
    softraster::Texels texels;
    if (soft_) {
        auto& t = textures();
        auto it = t.byId.find(reinterpret_cast<uintptr_t>(picture.backendData().handle));
        if (it == t.byId.end()) return;
        const TextureEntry& e = it->second;
        if (e.tiled.empty() && e.alpha.empty()) return;
        texels = {e.tiled.empty() ? nullptr : e.tiled.data(), e.w,  e.h, e.clear.data(),
                  e.alpha.empty() ? nullptr : e.alpha.data(), e.rgb};
    }
    Geometry(tex, q, ToSdl(tint), {{{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}}, &texels);
}

// An upright quad whose top edge runs along x (flips allowed) is copied as a rectangle:
// exact, fast, and never cut into pieces. Its edges are rounded to whole pixels here, so
// rectangles that meet (the slices of a nine-sliced image) share their edge pixel for pixel
// and leave no line between them.
bool SdlRenderer::CopyUpright(SDL_Texture* tex, const Quad& q, SDL_Color col, float u0, float v0, float u1, float v1,
                              uintptr_t id, const std::vector<uint8_t>* plain) {
    const float eps = 1e-3f;
    if (std::abs(q.p[0].y - q.p[1].y) > eps || std::abs(q.p[3].y - q.p[2].y) > eps ||
        std::abs(q.p[0].x - q.p[3].x) > eps || std::abs(q.p[1].x - q.p[2].x) > eps)
        return false;
    int x0 = int(std::lround(std::min(q.p[0].x, q.p[1].x))), x1 = int(std::lround(std::max(q.p[0].x, q.p[1].x)));
    int y0 = int(std::lround(std::min(q.p[0].y, q.p[3].y))), y1 = int(std::lround(std::max(q.p[0].y, q.p[3].y)));
    if (x1 <= x0 || y1 <= y0) return true;  // thinner than a pixel: nothing to draw
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    int sx0 = int(std::lround(std::min(u0, u1) * tw)), sx1 = int(std::lround(std::max(u0, u1) * tw));
    int sy0 = int(std::lround(std::min(v0, v1) * th)), sy1 = int(std::lround(std::max(v0, v1) * th));
    sx0 = std::clamp(sx0, 0, tw), sx1 = std::clamp(sx1, 0, tw), sy0 = std::clamp(sy0, 0, th),
    sy1 = std::clamp(sy1, 0, th);
    if (sx1 <= sx0 || sy1 <= sy0) return true;
    int flip = SDL_FLIP_NONE;
    if ((q.p[1].x < q.p[0].x) != (u1 < u0)) flip |= SDL_FLIP_HORIZONTAL;
    if ((q.p[3].y < q.p[0].y) != (v1 < v0)) flip |= SDL_FLIP_VERTICAL;
    SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0}, dst{x0, y0, x1 - x0, y1 - y0};
    if (soft_ && flip == SDL_FLIP_NONE && plain && plain->size() >= size_t(tw) * th * 4) {
        if (src.w != dst.w || src.h != dst.h) {
            if (BlitScaledCopy(tex, id, src, dst, col, *plain, tw, th)) return true;
        } else {
            // 1:1: the picture's own pixels, blended as SDL's blit would.
            SDL_RenderFlush(sdl);
            const auto* px = reinterpret_cast<const uint32_t*>(plain->data());
            softraster::BlendCopy(Frame(), px + size_t(src.y) * tw + src.x, tw, dst.x, dst.y, dst.w, dst.h,
                                  {col.r, col.g, col.b, col.a});
            return true;
        }
    }
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
    SDL_RenderCopyEx(sdl, tex, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    return true;
}

// SDL's software renderer draws a scaled copy by stretching the part (linear) into a surface of
// the drawn size, every time, and blending that surface 1:1. The same stretch is made here once
// and kept while the picture is drawn at that size each frame; the blend is SDL's own, so the
// pixels are the same.
bool SdlRenderer::BlitScaledCopy(SDL_Texture* tex, uintptr_t id, const SDL_Rect& src, const SDL_Rect& dst,
                                 SDL_Color col, const std::vector<uint8_t>& plain, int tw, int th) {
    auto& t = textures();
    auto it = t.byId.find(id);
    if (it == t.byId.end() || it->second.tex != tex || plain.size() < size_t(tw) * th * 4) return false;
    TextureEntry& e = it->second;
    ScaledCopy* copy = nullptr;
    for (ScaledCopy& c : e.scaled)
        if (c.w == dst.w && c.h == dst.h && c.src.x == src.x && c.src.y == src.y && c.src.w == src.w &&
            c.src.h == src.h)
            copy = &c;
    if (!copy) {
        SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(plain.data()), tw, th, 32, tw * 4,
                                                               SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, dst.w, dst.h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Rect whole{0, 0, dst.w, dst.h};
        bool ok = from && to && SDL_SoftStretchLinear(from, &src, to, &whole) == 0;
        if (from) SDL_FreeSurface(from);
        if (!ok) {
            if (to) SDL_FreeSurface(to);
            return false;
        }
        SDL_SetSurfaceBlendMode(to, SDL_BLENDMODE_BLEND);
        e.scaled.push_back({src, dst.w, dst.h, to, frame_});
        ++t.scaled;
        copy = &e.scaled.back();
    }
    copy->used = frame_;
    SDL_RenderFlush(sdl);  // what SDL has queued lands first
    softraster::BlendCopy(Frame(), static_cast<const uint32_t*>(copy->s->pixels), copy->s->pitch / 4, dst.x, dst.y,
                          dst.w, dst.h, {col.r, col.g, col.b, col.a});
    return true;
}

softraster::Frame SdlRenderer::Frame() const {
    return {static_cast<uint32_t*>(soft_->pixels), soft_->w, soft_->h, soft_->pitch / 4};
}

void SdlRenderer::FillQuad(const Quad& q, Color c) {
    if (c.a <= 0) return;
    Geometry(nullptr, q, ToSdl(c), {}, nullptr);
}

void SdlRenderer::Geometry(SDL_Texture* tex, const Quad& q, SDL_Color col, std::array<SDL_FPoint, 4> uv,
                           const softraster::Texels* texels) {
    // The software renderer reads outside its texture (stripes of other pictures, or a
    // crash) when a textured triangle is big for its texture's size: the product of its area
    // and its texture coordinates overflows inside it (seen from about 5e8 px x texels). That
    // holds for upright triangles too, once clipping has cut them out of the rectangle copy
    // path. So a textured quad is cut into pieces that stay well under it (exact: texture
    // coordinates are affine on a quad's pieces), only over the part of it that can be seen,
    // and every piece is clipped to the output.
    float ulo = 0, uhi = 1, vlo = 0, vhi = 1;
    Vec2 e1 = q.p[1] - q.p[0], e2 = q.p[3] - q.p[0];
    double det = double(e1.x) * e2.y - double(e1.y) * e2.x;
    Vec2 skew = q.p[0] + q.p[2] - q.p[1] - q.p[3];
    if (std::abs(det) > 1e-6 && std::abs(skew.x) + std::abs(skew.y) < 0.5f) {
        // A parallelogram: the output's corners in the quad's own (u, v) give the part seen.
        double u0 = 1e30, u1 = -1e30, v0 = 1e30, v1 = -1e30;
        const double cx[4] = {0, double(w), double(w), 0}, cy[4] = {0, 0, double(h), double(h)};
        for (int i = 0; i < 4; ++i) {
            double dx = cx[i] - q.p[0].x, dy = cy[i] - q.p[0].y;
            double u = (dx * e2.y - dy * e2.x) / det, v = (double(e1.x) * dy - double(e1.y) * dx) / det;
            u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
        }
        ulo = float(std::max(0.0, u0)), uhi = float(std::min(1.0, u1));
        vlo = float(std::max(0.0, v0)), vhi = float(std::min(1.0, v1));
        if (ulo >= uhi || vlo >= vhi) return;
    }
    float lenU = e1.Length(), lenV = e2.Length();
    int nu = 1, nv = 1;
    if (tex) {
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        double side = std::sqrt(MAX_TRIANGLE_LOAD / std::max(1, std::max(tw, th)));  // px a piece
        nu = std::clamp(int(std::ceil(lenU * (uhi - ulo) / side)), 1, 64);
        nv = std::clamp(int(std::ceil(lenV * (vhi - vlo) / side)), 1, 64);
    }
    verts_.clear();
    indices_.clear();
    // Neighbouring pieces overlap by a pixel: the renderer truncates positions to whole pixels,
    // which may leave a gap of a pixel between triangle edges otherwise.
    float ou = nu > 1 && lenU > 0 ? 0.5f / lenU : 0, ov = nv > 1 && lenV > 0 ? 0.5f / lenV : 0;
    auto corner = [&](float u, float v) {
        Vec2 top = q.p[0] + (q.p[1] - q.p[0]) * u, bottom = q.p[3] + (q.p[2] - q.p[3]) * u;
        Vec2 p = top + (bottom - top) * v;
        float tu = uv[0].x + (uv[1].x - uv[0].x) * u, tv = uv[0].y + (uv[3].y - uv[0].y) * v;
        return SDL_Vertex{{p.x, p.y}, col, {tu, tv}};
    };
    auto cut = [](float lo, float hi, int n, int i) { return i == n ? hi : lo + (hi - lo) * float(i) / float(n); };
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            float u0 = cut(ulo, uhi, nu, i) - (i > 0 ? ou : 0), u1 = cut(ulo, uhi, nu, i + 1) + (i + 1 < nu ? ou : 0);
            float v0 = cut(vlo, vhi, nv, j) - (j > 0 ? ov : 0), v1 = cut(vlo, vhi, nv, j + 1) + (j + 1 < nv ? ov : 0);
            SDL_Vertex poly[4] = {corner(u0, v0), corner(u1, v0), corner(u1, v1), corner(u0, v1)};
            AddClipped(poly);
        }
    if (indices_.empty()) return;
    if (soft_)
        DrawSoft(tex, texels);
    else
        SDL_RenderGeometry(sdl, tex, verts_.data(), int(verts_.size()), indices_.data(), int(indices_.size()));
}

// The triangles of verts_ and indices_, drawn as SDL's software renderer draws them: two triangles
// in a row that make an upright rectangle are a rectangle copy or fill, the rest are triangles
// (positions truncated to whole pixels, texture coordinates to whole texels).
void SdlRenderer::DrawSoft(SDL_Texture* tex, const softraster::Texels* texels) {
    int tw = 0, th = 0;
    if (tex) {
        if (!texels || (!texels->px && !texels->alpha)) return;
        for (const SDL_Vertex& v : verts_)
            if (v.tex_coord.x < 0 || v.tex_coord.y < 0 || v.tex_coord.x > 1 || v.tex_coord.y > 1) return;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    }
    SDL_RenderFlush(sdl);  // what SDL has queued lands first
    const softraster::Frame frame = Frame();
    auto corner = [&](int k) {
        const SDL_Vertex& v = verts_[size_t(k)];
        return softraster::Corner{int(v.position.x) * 2, int(v.position.y) * 2, tex ? int(v.tex_coord.x * tw) : 0,
                                  tex ? int(v.tex_coord.y * th) : 0};
    };
    auto triangle = [&](const int(&k)[3]) {
        const SDL_Color& c = verts_[size_t(k[0])].color;
        softraster::Rgba col{c.r, c.g, c.b, c.a};
        if (tex)
            softraster::BlitTriangle(frame, *texels, corner(k[0]), corner(k[1]), corner(k[2]), col);
        else
            softraster::FillTriangle(frame, corner(k[0]), corner(k[1]), corner(k[2]), col);
    };
    auto pos = [&](int k) { return verts_[size_t(k)].position; };
    int prev[3] = {-1, -1, -1};
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
        int k[3] = {indices_[i], indices_[i + 1], indices_[i + 2]};
        if (prev[0] == -1) {
            std::copy(k, k + 3, prev);
            continue;
        }
        int shared = 0;
        for (int p : prev) shared += (p == k[0] || p == k[1] || p == k[2]);
        bool rect = shared == 2;
        int A = -1, B = -1, C = -1, C2 = -1;
        if (rect) {
            SDL_FPoint p0 = pos(k[0]), p1 = pos(k[1]), p2 = pos(k[2]);
            if (p0.x <= p1.x && p0.y <= p1.y)
                A = (p0.x <= p2.x && p0.y <= p2.y) ? k[0] : k[2];
            else
                A = (p1.x <= p2.x && p1.y <= p2.y) ? k[1] : k[2];
            if (p0.x >= p1.x && p0.y >= p1.y)
                B = (p0.x >= p2.x && p0.y >= p2.y) ? k[0] : k[2];
            else
                B = (p1.x >= p2.x && p1.y >= p2.y) ? k[1] : k[2];
            C = (k[0] != A && k[0] != B) ? k[0] : (k[1] != A && k[1] != B) ? k[1] : k[2];
            C2 = (prev[0] != A && prev[0] != B) ? prev[0] : (prev[1] != A && prev[1] != B) ? prev[1] : prev[2];
            SDL_FPoint a = pos(A), b = pos(B), c = pos(C), c2 = pos(C2);
            if (!((a.x == c.x && b.y == c.y) || (a.y == c.y && b.x == c.x))) rect = false;
            if (!((a.x == c2.x && b.y == c2.y) || (a.y == c2.y && b.x == c2.x))) rect = false;
        }
        if (rect) {
            const SDL_Color c = verts_[size_t(k[0])].color;
            SDL_FPoint a = pos(A), b = pos(B);
            SDL_FRect d{a.x, a.y, b.x - a.x, b.y - a.y};
            if (tex) {
                const SDL_FPoint ua = verts_[size_t(A)].tex_coord, ub = verts_[size_t(B)].tex_coord;
                SDL_Rect s{int(ua.x * tw), int(ua.y * th), 0, 0};
                s.w = int(ub.x * tw - s.x), s.h = int(ub.y * th - s.y);
                if (s.w != 0 && s.h != 0) {
                    int flip = SDL_FLIP_NONE;
                    if (s.w < 0) flip |= SDL_FLIP_HORIZONTAL, s.w = -s.w, s.x -= s.w;
                    if (s.h < 0) flip |= SDL_FLIP_VERTICAL, s.h = -s.h, s.y -= s.h;
                    // SDL's own rectangle copy.
                    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
                    SDL_SetTextureAlphaMod(tex, c.a);
                    SDL_RenderCopyExF(sdl, tex, &s, &d, 0, nullptr, SDL_RendererFlip(flip));
                    SDL_RenderFlush(sdl);
                    SDL_SetTextureColorMod(tex, 255, 255, 255);
                    SDL_SetTextureAlphaMod(tex, 255);
                }
            } else if (d.w != 0 && d.h != 0) {
                softraster::FillRect(frame, int(d.x), int(d.y), std::max(int(d.w), 1), std::max(int(d.h), 1),
                                     {c.r, c.g, c.b, c.a});
            }
            prev[0] = -1;
        } else {
            triangle(prev);
            std::copy(k, k + 3, prev);
        }
    }
    if (prev[0] != -1) triangle(prev);
}

// Appends a quad clipped to the output (Sutherland-Hodgman; colours and texture coordinates
// follow linearly) as a triangle fan.
void SdlRenderer::AddClipped(const SDL_Vertex (&quad)[4]) {
    SDL_Vertex poly[8], tmp[8];
    int n = 4;
    std::copy(quad, quad + 4, poly);
    const float x0 = 0, y0 = 0, x1 = float(w), y1 = float(h);
    bool inside = true;
    for (const SDL_Vertex& v : quad)
        if (v.position.x < x0 || v.position.x > x1 || v.position.y < y0 || v.position.y > y1) inside = false;
    if (!inside) {
        auto clip = [&](auto dist) {
            int m = 0;
            for (int i = 0; i < n; ++i) {
                const SDL_Vertex& a = poly[i];
                const SDL_Vertex& b = poly[(i + 1) % n];
                float da = dist(a.position), db = dist(b.position);
                if (da >= 0) tmp[m++] = a;
                if ((da >= 0) != (db >= 0)) {
                    // The same cut point whichever way round the edge is walked: the piece
                    // beside shares this edge, and a difference in the last bit leaves a gap.
                    bool swap = da < db;
                    const SDL_Vertex& p = swap ? b : a;
                    const SDL_Vertex& r = swap ? a : b;
                    float dp = swap ? db : da, dr = swap ? da : db;
                    float t = dp / (dp - dr);
                    SDL_Vertex v = p;
                    v.position = {p.position.x + (r.position.x - p.position.x) * t,
                                  p.position.y + (r.position.y - p.position.y) * t};
                    v.tex_coord = {p.tex_coord.x + (r.tex_coord.x - p.tex_coord.x) * t,
                                   p.tex_coord.y + (r.tex_coord.y - p.tex_coord.y) * t};
                    tmp[m++] = v;
                }
            }
            n = m;
            std::copy(tmp, tmp + m, poly);
        };
        clip([&](SDL_FPoint p) { return p.x - x0; });
        if (n >= 3) clip([&](SDL_FPoint p) { return x1 - p.x; });
        if (n >= 3) clip([&](SDL_FPoint p) { return p.y - y0; });
        if (n >= 3) clip([&](SDL_FPoint p) { return y1 - p.y; });
        if (n < 3) return;
    }
    int base = int(verts_.size());
    verts_.insert(verts_.end(), poly, poly + n);
    for (int i = 1; i + 1 < n; ++i) {
        indices_.push_back(base);
        indices_.push_back(base + i);
        indices_.push_back(base + i + 1);
    }
}
