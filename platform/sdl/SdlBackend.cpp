#include "platform/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Picture.h"
#include "platform/render/Renderer.h"
#include "platform/render/WorldRenderer.h"
#include "platform/services/Haptics.h"
#include "platform/ui/Canvas.h"

namespace {
SdlBackend* g_instance = nullptr;

// Textures by id: a picture keeps the id, so a picture outliving the backend never frees a
// texture twice (ids are never reused).
struct TextureTable {
    std::unordered_map<uintptr_t, SDL_Texture*> byId;
    uintptr_t nextId = 1;
};
// Never destroyed: pictures held in static caches are released after main returns, in an order
// relative to this table that the toolchain decides.
TextureTable& textures() {
    static TextureTable* t = new TextureTable;
    return *t;
}
void ReleaseTexture(void* handle) {
    auto& t = textures();
    auto it = t.byId.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.byId.end()) return;
    SDL_DestroyTexture(it->second);
    t.byId.erase(it);
}

// The software renderer draws garbage (or crashes) with turned quads of textures much over 2048
// px, and phones cap texture sizes too: no texture is made larger than this on its longer side.
constexpr int MAX_TEXTURE_SIZE = 2048;
// Textured quads are cut into pieces so that (output pixels x texture's longer side) of a piece
// stays under this (see Geometry).
constexpr double MAX_TRIANGLE_LOAD = 4e8;

// One axis of an area-averaging resample, `n` samples down to `m` (m <= n), over `lines` lines of
// 4 floats a sample: laid out [lines][n][4] when alongRows, else [n][lines][4]; out likewise.
void ResampleAxis(const std::vector<float>& in, std::vector<float>& out, int n, int m, int lines, bool alongRows) {
    out.assign(size_t(lines) * m * 4, 0.f);
    const double k = double(n) / m;
    for (int j = 0; j < m; ++j) {
        double a = j * k, b = a + k;
        for (int i = int(a); i < n && i < b; ++i) {
            float w = float((std::min(b, double(i + 1)) - std::max(a, double(i))) / k);
            if (w <= 0) continue;
            for (int l = 0; l < lines; ++l) {
                const float* src = alongRows ? &in[(size_t(l) * n + i) * 4] : &in[(size_t(i) * lines + l) * 4];
                float* dst = alongRows ? &out[(size_t(l) * m + j) * 4] : &out[(size_t(j) * lines + l) * 4];
                for (int c = 0; c < 4; ++c) dst[c] += src[c] * w;
            }
        }
    }
}

// RGBA8 pixels scaled down to fit MAX_TEXTURE_SIZE, averaged with premultiplied alpha so that
// transparent pixels do not darken the edges.
std::vector<uint8_t> Downsample(const std::vector<uint8_t>& px, int w, int h, int& outW, int& outH) {
    float k = float(MAX_TEXTURE_SIZE) / float(std::max(w, h));
    outW = std::max(1, std::min(w, int(std::lround(w * k))));
    outH = std::max(1, std::min(h, int(std::lround(h * k))));
    std::vector<float> a(size_t(w) * h * 4), b, c;
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        float al = px[i * 4 + 3] / 255.f;
        a[i * 4 + 0] = px[i * 4 + 0] * al;
        a[i * 4 + 1] = px[i * 4 + 1] * al;
        a[i * 4 + 2] = px[i * 4 + 2] * al;
        a[i * 4 + 3] = float(px[i * 4 + 3]);
    }
    ResampleAxis(a, b, w, outW, h, true);      // rows: [h][outW]
    a.clear();
    a.shrink_to_fit();
    ResampleAxis(b, c, h, outH, outW, false);  // columns: [outH][outW]
    std::vector<uint8_t> out(size_t(outW) * outH * 4);
    for (size_t i = 0; i < size_t(outW) * outH; ++i) {
        float al = c[i * 4 + 3];
        float un = al > 0.f ? 255.f / al : 0.f;
        for (int ch = 0; ch < 3; ++ch) out[i * 4 + ch] = static_cast<uint8_t>(std::clamp(std::lround(c[i * 4 + ch] * un), 0L, 255L));
        out[i * 4 + 3] = static_cast<uint8_t>(std::clamp(std::lround(al), 0L, 255L));
    }
    return out;
}

Uint8 To8(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }
SDL_Color ToSdl(Color c) { return {To8(c.r), To8(c.g), To8(c.b), To8(c.a)}; }
}  // namespace

/// The Renderer over an SDL_Renderer drawing into the frame texture.
class SdlRenderer final : public Renderer {
public:
    SDL_Renderer* sdl = nullptr;
    int w = 0, h = 0;

    Vec2 Size() const override { return {float(w), float(h)}; }

    SDL_Texture* TextureFor(Picture& p) {
        auto& bd = p.backendData();
        auto& t = textures();
        auto it = bd.handle ? t.byId.find(reinterpret_cast<uintptr_t>(bd.handle)) : t.byId.end();
        SDL_Texture* tex = it != t.byId.end() ? it->second : nullptr;
        if (tex && bd.version == p.version()) return tex;
        const std::vector<uint8_t>* px = p.Pixels();
        if (!px) return nullptr;
        int pw = p.rasterWidth(), ph = p.rasterHeight();
        std::vector<uint8_t> small;
        if (std::max(pw, ph) > MAX_TEXTURE_SIZE) {
            small = Downsample(*px, p.rasterWidth(), p.rasterHeight(), pw, ph);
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
            uintptr_t id = t.nextId++;
            t.byId[id] = tex;
            bd.handle = reinterpret_cast<void*>(id);
            bd.release = &ReleaseTexture;
        }
        SDL_UpdateTexture(tex, nullptr, px->data(), pw * 4);
        bd.version = p.version();
        return tex;
    }

    void DrawPicture(Picture& picture, const Quad& q, Color tint, const Rect* source) override {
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
        if (CopyUpright(tex, q, ToSdl(tint), u0, v0, u1, v1)) return;
        Geometry(tex, q, ToSdl(tint), {{{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}});
    }

    // An upright quad whose top edge runs along x (flips allowed) is copied as a rectangle:
    // exact, fast, and never cut into pieces. Its edges are rounded to whole pixels here, so
    // rectangles that meet (the slices of a nine-sliced image) share their edge pixel for pixel
    // and leave no line between them.
    bool CopyUpright(SDL_Texture* tex, const Quad& q, SDL_Color col, float u0, float v0, float u1, float v1) {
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
        sx0 = std::clamp(sx0, 0, tw), sx1 = std::clamp(sx1, 0, tw), sy0 = std::clamp(sy0, 0, th), sy1 = std::clamp(sy1, 0, th);
        if (sx1 <= sx0 || sy1 <= sy0) return true;
        int flip = SDL_FLIP_NONE;
        if ((q.p[1].x < q.p[0].x) != (u1 < u0)) flip |= SDL_FLIP_HORIZONTAL;
        if ((q.p[3].y < q.p[0].y) != (v1 < v0)) flip |= SDL_FLIP_VERTICAL;
        SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0}, dst{x0, y0, x1 - x0, y1 - y0};
        SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(tex, col.a);
        SDL_RenderCopyEx(sdl, tex, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        return true;
    }

    void FillQuad(const Quad& q, Color c) override {
        if (c.a <= 0) return;
        Geometry(nullptr, q, ToSdl(c), {});
    }

    void Geometry(SDL_Texture* tex, const Quad& q, SDL_Color col, std::array<SDL_FPoint, 4> uv) {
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
        if (!indices_.empty())
            SDL_RenderGeometry(sdl, tex, verts_.data(), int(verts_.size()), indices_.data(), int(indices_.size()));
    }

    // Appends a quad clipped to the output (Sutherland-Hodgman; colours and texture coordinates
    // follow linearly) as a triangle fan.
    void AddClipped(const SDL_Vertex (&quad)[4]) {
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

private:
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;

protected:
    void ApplyClip(const Rect* c) override {
        if (!c) {
            SDL_RenderSetClipRect(sdl, nullptr);
            return;
        }
        SDL_Rect r{int(std::floor(c->x)), int(std::floor(c->y)), int(std::ceil(c->w)), int(std::ceil(c->h))};
        SDL_RenderSetClipRect(sdl, &r);
    }
};

struct SdlBackend::Impl {
    SdlOptions opt;
    SDL_Window* window = nullptr;
    SdlRenderer r;
    SDL_Texture* frame = nullptr;  // every frame is drawn here, so it can be read back at any time
    bool hasFrame = false;
    bool paused = false;
    bool windowShown = false;  // a window is hidden before it is first shown: that is no pause
    std::string pendingShot;
    SDL_FingerID primaryFinger = 0;
    bool fingerDown = false;
    bool mouseDown = false;
    Uint64 last = 0;     // performance counter at the last frame (0: none yet)
    int64_t frames = 0;  // frames run

    void UpdateSize() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r.sdl, &w, &h);
        if (w <= 0 || h <= 0) return;
        if (frame && w == r.w && h == r.h) return;
        r.w = w;
        r.h = h;
        if (frame) SDL_DestroyTexture(frame);
        frame = SDL_CreateTexture(r.sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
        hasFrame = false;
        Input::SetScreenSize(w, h);
        // Pictures rasterised from now on match the screen's density against the 1080x1920 reference.
        Picture::SetRasterScale(std::max(w / 1080.f, h / 1920.f));
    }

    // Window units -> output pixels (they differ on high-DPI screens).
    Vec2 ToPixels(int x, int y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        return {x * float(r.w) / std::max(ww, 1), y * float(r.h) / std::max(wh, 1)};
    }

    void SetPaused(bool on) {
        if (on == paused) return;
        paused = on;
        AudioSystem::PauseAll(on);
        Application::SetPaused(on);
    }

    void Poll() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Handle(e);
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: Application::Quit(0); break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND: SetPaused(true); break;
            case SDL_APP_DIDENTERFOREGROUND: SetPaused(false); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateSize(); break;
                    // Nobody can hide or minimise an offscreen window: the offscreen driver's
                    // own hidden/shown pair at start-up is no trip to the background.
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        if (!opt.offscreen && windowShown) SetPaused(true);
                        break;
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        windowShown = true;
                        if (!opt.offscreen) SetPaused(false);
                        break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) Input::FeedBack();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    mouseDown = true;
                    Input::FeedPointerDown(ToPixels(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                    mouseDown = false;
                    Input::FeedPointerUp(ToPixels(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) Input::FeedPointerMove(ToPixels(e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
                if (e.tfinger.touchId != SDL_MOUSE_TOUCHID && !fingerDown) {
                    fingerDown = true;
                    primaryFinger = e.tfinger.fingerId;
                    Input::FeedPointerDown({e.tfinger.x * r.w, e.tfinger.y * r.h});
                }
                break;
            case SDL_FINGERMOTION:
                if (e.tfinger.touchId != SDL_MOUSE_TOUCHID && fingerDown && e.tfinger.fingerId == primaryFinger)
                    Input::FeedPointerMove({e.tfinger.x * r.w, e.tfinger.y * r.h});
                break;
            case SDL_FINGERUP:
                if (e.tfinger.touchId != SDL_MOUSE_TOUCHID && fingerDown && e.tfinger.fingerId == primaryFinger) {
                    fingerDown = false;
                    Input::FeedPointerUp({e.tfinger.x * r.w, e.tfinger.y * r.h});
                }
                break;
            default: break;
        }
    }

    void Render() {
        if (paused || !frame) return;
        SDL_SetRenderTarget(r.sdl, frame);
        SDL_RenderSetClipRect(r.sdl, nullptr);
        Color c{0, 0, 0, 1};
        if (Camera* cam = Camera::main()) c = cam->backgroundColor;
        SDL_SetRenderDrawBlendMode(r.sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r.sdl, To8(c.r), To8(c.g), To8(c.b), 255);
        SDL_RenderClear(r.sdl);
        SDL_SetRenderDrawBlendMode(r.sdl, SDL_BLENDMODE_BLEND);
        Renderer::DrawLayers(r);
        hasFrame = true;
        if (!pendingShot.empty()) {
            std::string path = std::move(pendingShot);
            pendingShot.clear();
            Save(path);
        }
        SDL_SetRenderTarget(r.sdl, nullptr);
        SDL_RenderCopy(r.sdl, frame, nullptr, nullptr);
        SDL_RenderPresent(r.sdl);
    }

    bool Save(const std::string& path) {
        if (!hasFrame) {
            Log::Info(Format("screenshot: no frame drawn yet for {0}", path));
            return false;
        }
        SDL_Texture* old = SDL_GetRenderTarget(r.sdl);
        SDL_SetRenderTarget(r.sdl, frame);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, SDL_PIXELFORMAT_RGBA32);
        bool ok = s && SDL_RenderReadPixels(r.sdl, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
        SDL_SetRenderTarget(r.sdl, old);
        if (ok) {
            // Opaque: the frame's alpha is whatever the blending left.
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            auto* px = static_cast<Uint8*>(s->pixels);
            for (int y = 0; y < r.h; ++y)
                for (int x = 0; x < r.w; ++x) px[y * s->pitch + x * 4 + 3] = 255;
            ok = IMG_SavePNG(s, path.c_str()) == 0;
        }
        if (s) SDL_FreeSurface(s);
        Log::Info(ok ? Format("screenshot: {0}", path) : Format("screenshot failed: {0}: {1}", path, SDL_GetError()));
        return ok;
    }
};

namespace {
// The device's vibrator, where SDL finds one (a phone's; desktops have none): opened on the first
// buzz and kept for the run.
void PlayRumble(int milliseconds, float strength) {
    static SDL_Haptic* device = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
            device = SDL_HapticOpen(0);
            if (device && SDL_HapticRumbleInit(device) != 0) {
                SDL_HapticClose(device);
                device = nullptr;
            }
        }
    }
    if (device) SDL_HapticRumblePlay(device, strength, Uint32(milliseconds));
}
}  // namespace

SdlBackend::SdlBackend(const SdlOptions& options) : impl_(std::make_unique<Impl>()) {
    auto& m = *impl_;
    m.opt = options;
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // Offscreen wins over an SDL_VIDEODRIVER in the environment; a window uses whatever is there.
    if (options.offscreen) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        // Present into the driver's plain memory frame, not through an emulated GL texture
        // (which cost about as much as the drawing itself).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    else SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    const char* noDisplay = "no display: run with --offscreen or --headless";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw std::runtime_error(noDisplay);
    if (!options.offscreen) {
        // Without a display SDL falls back to a driver that shows nothing; a window run there
        // would play on unseen, so it counts as no display.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            throw std::runtime_error(noDisplay);
        }
    }
    int w = options.width > 0 ? options.width : 540, h = options.height > 0 ? options.height : 960;
    Uint32 flags = options.offscreen ? 0 : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    m.window = SDL_CreateWindow("Switchback", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!m.window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(noDisplay);
    }
    Uint32 rflags = options.offscreen ? SDL_RENDERER_SOFTWARE : (SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    m.r.sdl = SDL_CreateRenderer(m.window, -1, rflags);
    if (!m.r.sdl && !options.offscreen) m.r.sdl = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
    if (!m.r.sdl) {
        std::string err = SDL_GetError();
        SDL_DestroyWindow(m.window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot create a renderer: " + err);
    }
    m.UpdateSize();
    g_instance = this;
    WorldRenderer::Install();
    // World canvases (the level labels on the track) are drawn and hit through the main camera.
    Canvas::SetWorldToScreen(&Canvas::MainCameraWorldToScreen);
    Engine::SetRenderHook([this] { impl_->Render(); });
    if (!options.offscreen) Haptics::SetPlayer(&PlayRumble);
}

SdlBackend::~SdlBackend() {
    auto& m = *impl_;
    Engine::SetRenderHook(nullptr);
    Haptics::SetPlayer(nullptr);
    if (g_instance == this) g_instance = nullptr;
    for (auto& [id, tex] : textures().byId) SDL_DestroyTexture(tex);
    textures().byId.clear();
    if (m.frame) SDL_DestroyTexture(m.frame);
    if (m.r.sdl) SDL_DestroyRenderer(m.r.sdl);
    if (m.window) SDL_DestroyWindow(m.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

SdlBackend* SdlBackend::Instance() { return g_instance; }

bool SdlBackend::RequestScreenshot(const std::string& path) {
    if (!g_instance) return false;
    g_instance->impl_->pendingShot = path;
    return true;
}

bool SdlBackend::ScreenshotPending() { return g_instance && !g_instance->impl_->pendingShot.empty(); }

bool SdlBackend::SaveScreenshot(const std::string& path) { return impl_->Save(path); }

void SdlBackend::RenderOnce() { impl_->Render(); }

bool SdlBackend::RunFrame(const RunConfig& config) {
    auto& m = *impl_;
    const int fps = config.fps > 0 ? config.fps : 60;
    const double step = 1.0 / fps;
    const double freq = double(SDL_GetPerformanceFrequency());
    if (config.maxFrames >= 0 && m.frames >= config.maxFrames) return false;
    if (m.last == 0) m.last = SDL_GetPerformanceCounter();
    m.Poll();
    if (Application::QuitRequested()) return false;
    if (m.paused) {
        // In the background: no frame, no drawing; the clock restarts on return, so the time
        // spent away never reaches the game.
#ifndef __EMSCRIPTEN__
        SDL_WaitEventTimeout(nullptr, 100);
#endif
        m.last = SDL_GetPerformanceCounter();
        return true;
    }
    if (config.beforeFrame) config.beforeFrame();
    if (Application::QuitRequested()) return false;
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = m.opt.offscreen ? step : (now - m.last) / freq;
    m.last = now;
    Engine::Frame(dt);
    ++m.frames;
    if (Application::QuitRequested()) return false;
#ifndef __EMSCRIPTEN__
    // The browser paces its own frames.
    if (!m.opt.offscreen) {
        // Cap the rate (vsync may be off, or the display faster than the cap).
        double spent = (SDL_GetPerformanceCounter() - now) / freq;
        if (spent < step) SDL_Delay(Uint32((step - spent) * 1000));
    }
#endif
    return true;
}

void SdlBackend::Run(const RunConfig& config) {
    // Each Run counts its own frames and starts its own clock.
    impl_->frames = 0;
    impl_->last = 0;
    while (RunFrame(config)) {}
    if (!impl_->opt.screenshotAtExit.empty()) impl_->Save(impl_->opt.screenshotAtExit);
}
