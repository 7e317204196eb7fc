/*
 * Rasterises text into one white RGBA picture and draws it, tinted and aligned, inside the
 * element's quad. Drawing asks for the picture at the current pixel scale; it is rebuilt only when
 * an input differs from the one kept in the component, by opening the font, breaking the text into
 * lines and copying each line's surface into a shared buffer. Open fonts live in one table used by
 * all text components, by path and then pixel size, and paths that failed are remembered there
 * until the cache is cleared.
 */
#include "platform/ui/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/render/Picture.h"

namespace {
struct FontData {
    std::string bytes;  // TTF_OpenFontRW reads from it for the font's lifetime
    // One open font per pixel size, all reading the same bytes.
    std::map<int, TTF_Font*> sizes;
};
struct Fonts {
    bool initTried = false, ok = false;
    std::map<std::string, FontData> byPath;
    std::set<std::string> missing;
    uint64_t renders = 0;
};
Fonts& F() {
    static Fonts f;
    return f;
}

// Returns nullptr on failure and remembers it, so a text drawn every frame neither searches the
// disk nor logs again.
TTF_Font* FontAt(const std::string& path, int px) {
    Fonts& f = F();
    if (!f.initTried) {
        f.initTried = true;
        f.ok = TTF_WasInit() || TTF_Init() == 0;
        if (!f.ok) Log::Info(std::string("text: SDL_ttf does not start: ") + TTF_GetError());
    }
    if (!f.ok || f.missing.count(path)) return nullptr;
    auto it = f.byPath.find(path);
    if (it == f.byPath.end()) {
        auto found = Resources::Load(path, {".ttf", ".otf"});
        if (!found) {
            f.missing.insert(path);
            Log::Info("font not found: " + path);
            return nullptr;
        }
        // The bytes must be in their final place before a font is opened on them. Map nodes do not
        // move when others are added, so the pointer given to SDL stays good.
        it = f.byPath.emplace(path, FontData{std::move(found->bytes), {}}).first;
    }
    FontData& d = it->second;
    if (auto s = d.sizes.find(px); s != d.sizes.end()) return s->second;
    SDL_RWops* rw = SDL_RWFromConstMem(d.bytes.data(), int(d.bytes.size()));
    // The 1 hands the stream over to SDL_ttf, which closes it even when opening fails.
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    if (!font) {
        // A failure at one size bars the path at all sizes until the cache is cleared.
        f.missing.insert(path);
        Log::Info("font does not load: " + path);
        return nullptr;
    }
    d.sizes[px] = font;
    return font;
}

}  // namespace

void Text::ClearFontCache() {
    Fonts& f = F();
    // Fonts are closed before their bytes are freed, since they read from them. The start-up flags
    // stay as they are, so SDL_ttf is not started a second time.
    for (auto& [path, data] : f.byPath)
        for (auto& [px, font] : data.sizes) TTF_CloseFont(font);
    f.byPath.clear();
    f.missing.clear();
}

namespace {
int LineWidth(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    // Text that is empty or cannot be measured counts as width 0 and therefore fits.
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Greedy word wrap at spaces; a single word wider than the width stays on its own line.
void WrapLines(TTF_Font* font, const std::string& text, int wrapPx, std::vector<std::string>& out) {
    size_t start = 0;
    while (true) {
        // Each newline ends a paragraph, and an empty paragraph still yields a line: "a" followed
        // by a newline gives "a" and an empty line.
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (wrapPx <= 0) {
            out.push_back(para);
        } else {
            std::string line;
            size_t i = 0;
            // The <= lets an empty paragraph, or the empty word after a trailing space, have its
            // turn before the search finds no further space and ends the loop.
            while (i <= para.size()) {
                size_t sp = para.find(' ', i);
                std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                std::string candidate = line.empty() ? word : line + " " + word;
                if (!line.empty() && LineWidth(font, candidate) > wrapPx) {
                    out.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            out.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
}

// Relies on the enum's order, three columns to a row: MiddleRight is 5, so column 2 and row 1.
// Reordering TextAnchor breaks both helpers.
int Column(TextAnchor a) { return int(a) % 3; }
int Row(TextAnchor a) { return int(a) / 3; }
}  // namespace

uint64_t Text::RenderCount() { return F().renders; }

std::shared_ptr<Picture> Text::Rendered(float pixelsPerUnit, float wrapWidthUnits) {
    int px = std::max(1, int(std::lround(fontSize * pixelsPerUnit)));
    // 0 means no wrapping, so a very narrow rect is raised to 1 pixel to keep wrapping on.
    int wrapPx = wrap ? std::max(1, int(std::floor(wrapWidthUnits * pixelsPerUnit))) : 0;
    if (cache_.valid && cache_.text == text && cache_.font == font && cache_.pixelSize == px &&
        cache_.wrapPx == wrapPx && cache_.lineSpacing == lineSpacing && cache_.alignment == alignment)
        return cache_.picture;
    // The key is stored before the work starts, with no picture yet, so an empty text or a failed
    // font is also remembered and not tried again until an input changes.
    cache_ = Cache{text, font, px, wrapPx, lineSpacing, alignment, nullptr, true};
    if (text.empty()) return nullptr;
    TTF_Font* f = FontAt(font, px);
    if (!f) return nullptr;

    std::vector<std::string> lines;
    WrapLines(f, text, wrapPx, lines);
    int skip = std::max(1, int(std::lround(TTF_FontLineSkip(f) * lineSpacing)));
    // Every line but the last takes one skip and the last takes the full font height: three lines
    // with height 24 and skip 20 need 24 + 40 = 64.
    int height = TTF_FontHeight(f) + skip * int(lines.size() - 1);
    std::vector<SDL_Surface*> surfaces;
    // Starts at 1 so that text made only of blank lines still gives a picture with a valid width.
    int width = 1;
    for (auto& l : lines) {
        SDL_Surface* s = nullptr;
        if (!l.empty()) {
            SDL_Surface* raw = TTF_RenderUTF8_Blended(f, l.c_str(), SDL_Color{255, 255, 255, 255});
            if (raw) {
                // This format has bytes in the order r, g, b, a on any machine, which is what the
                // raw copy below needs.
                s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
                SDL_FreeSurface(raw);
            }
        }
        // Blank lines are kept as null entries, so the index still gives the line's vertical
        // place.
        surfaces.push_back(s);
        if (s) width = std::max(width, s->w);
    }
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 0);
    for (size_t i = 0; i < surfaces.size(); ++i) {
        SDL_Surface* s = surfaces[i];
        if (!s) continue;
        int x0 = Column(alignment) == 0 ? 0 : Column(alignment) == 1 ? (width - s->w) / 2 : width - s->w;
        int y0 = int(i) * skip;
        // Rows are copied one at a time because a surface's pitch can be larger than its visible
        // width, and copying stops at the bottom of the buffer.
        for (int y = 0; y < s->h && y0 + y < height; ++y) {
            const uint8_t* src = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
            uint8_t* dst = rgba.data() + (size_t(y0 + y) * size_t(width) + size_t(x0)) * 4;
            std::memcpy(dst, src, size_t(s->w) * 4);
        }
        SDL_FreeSurface(s);
    }
    ++F().renders;
    cache_.picture = Picture::FromPixels(width, height, std::move(rgba), "text");
    return cache_.picture;
}

void Text::Draw(Renderer& r, const UiDrawContext& ctx) {
    Color tint{color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b, color.a * stateTint.a * ctx.alpha};
    // Leaving here spares invisible text the rendering, and the size checks protect the divisions
    // by the rect below.
    if (tint.a <= 0.002f || ctx.rect.w <= 0 || ctx.rect.h <= 0) return;
    auto pic = Rendered(ctx.pixelsPerUnit, ctx.rect.w);
    if (!pic) return;
    float w = float(pic->width()) / ctx.pixelsPerUnit / ctx.rect.w;  // fraction of the rect
    float h = float(pic->height()) / ctx.pixelsPerUnit / ctx.rect.h;
    // Text larger than the rect is not clipped here: with w = 1.2, centred text starts at -0.1 and
    // overhangs both sides equally.
    float u0 = Column(alignment) == 0 ? 0 : Column(alignment) == 1 ? (1 - w) / 2 : 1 - w;
    float v0 = Row(alignment) == 0 ? 0 : Row(alignment) == 1 ? (1 - h) / 2 : 1 - h;
    // Interpolates along the top and bottom edges and then between them, so the text follows a
    // quad that is tilted or skewed on screen.
    auto at = [&](float u, float v) {
        Vec2 top = ctx.quad.p[0] + (ctx.quad.p[1] - ctx.quad.p[0]) * u;
        Vec2 bottom = ctx.quad.p[3] + (ctx.quad.p[2] - ctx.quad.p[3]) * u;
        return top + (bottom - top) * v;
    };
    Quad q{{at(u0, v0), at(u0 + w, v0), at(u0 + w, v0 + h), at(u0, v0 + h)}};
    r.DrawPicture(*pic, q, tint);
}
