#include "platform/render/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/Resources.h"

namespace {
struct Cache {
    // A null entry remembers a missing picture, so it is reported once.
    std::unordered_map<std::string, std::shared_ptr<Picture>> byPath;
    float rasterScale = 1;
    bool lazy = false;
};
Cache& cache() {
    static Cache c;
    return c;
}

// Width and height from a PNG's IHDR chunk without decoding it.
bool PngSize(const std::string& b, int& w, int& h) {
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 24 || std::memcmp(b.data(), sig, 8) != 0 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return false;
    auto be32 = [&](size_t at) {
        auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])); };
        return (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
    };
    uint32_t uw = be32(16), uh = be32(20);
    if (uw == 0 || uh == 0 || uw > 1u << 15 || uh > 1u << 15) return false;
    w = static_cast<int>(uw);
    h = static_cast<int>(uh);
    return true;
}

// Width and height of an SVG from its root element's width/height attributes (plain numbers or
// "px"), else from its viewBox, without rasterising it: the size SDL_image gives it too.
bool SvgSize(const std::string& b, int& w, int& h) {
    size_t at = b.find("<svg");
    if (at == std::string::npos) return false;
    size_t end = b.find('>', at);
    if (end == std::string::npos) return false;
    std::string tag = b.substr(at, end - at);
    auto attr = [&](const char* name, std::string& out) {
        std::string key = std::string(" ") + name + "=";
        size_t k = tag.find(key);
        if (k == std::string::npos || k + key.size() >= tag.size()) return false;
        char q = tag[k + key.size()];
        if (q != '"' && q != '\'') return false;
        size_t close = tag.find(q, k + key.size() + 1);
        if (close == std::string::npos) return false;
        out = tag.substr(k + key.size() + 1, close - k - key.size() - 1);
        return true;
    };
    auto number = [](const std::string& t, double& v) {
        char* e = nullptr;
        v = std::strtod(t.c_str(), &e);
        if (e == t.c_str()) return false;
        std::string unit(e);
        return (unit.empty() || unit == "px") && v > 0 && v < (1 << 15);
    };
    std::string sw, sh, box;
    double dw = 0, dh = 0;
    if (attr("width", sw) && attr("height", sh)) {
        if (!number(sw, dw) || !number(sh, dh)) return false;
    } else if (attr("viewBox", box)) {
        double x, y;
        if (std::sscanf(box.c_str(), "%lf%*[ ,]%lf%*[ ,]%lf%*[ ,]%lf", &x, &y, &dw, &dh) != 4 || dw <= 0 || dh <= 0 ||
            dw >= (1 << 15) || dh >= (1 << 15))
            return false;
    } else {
        return false;
    }
    w = std::max(1, static_cast<int>(dw + 0.5));
    h = std::max(1, static_cast<int>(dh + 0.5));
    return true;
}

// The root element has a size in some form (in units SvgSize does not read, say). Without one the
// SVG decoder makes a picture of size 0, reports a failure, and does not free that picture, so
// such a file is not handed to it at all.
bool SvgNamesASize(const std::string& b) {
    size_t at = b.find("<svg");
    size_t end = at == std::string::npos ? at : b.find('>', at);
    if (end == std::string::npos) return false;
    std::string_view tag(b.data() + at, end - at);
    return (tag.find("width=") != tag.npos && tag.find("height=") != tag.npos) || tag.find("viewBox=") != tag.npos;
}

// Surface -> tightly packed RGBA8; frees the surface.
bool TakeRgba(SDL_Surface* s, std::vector<uint8_t>& out, int& w, int& h) {
    if (!s) return false;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return false;
    w = c->w;
    h = c->h;
    out.resize(static_cast<size_t>(w) * h * 4);
    SDL_LockSurface(c);
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * w * 4, static_cast<uint8_t*>(c->pixels) + y * c->pitch,
                    static_cast<size_t>(w) * 4);
    SDL_UnlockSurface(c);
    SDL_FreeSurface(c);
    return w > 0 && h > 0;
}

// The raster scale for an SVG of natural size w x h at `scale`, never making the longer side
// more than MAX_RASTER_SIZE (no texture is larger, so a bigger raster would only be shrunk again).
float CappedRasterScale(int w, int h, float scale) {
    int longer = std::max(w, h);
    if (longer <= 0) return scale;
    return std::min(scale, float(Picture::MAX_RASTER_SIZE) / float(longer));
}

SDL_Surface* DecodeSvg(const std::string& bytes, int w, int h) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = (w > 0 && h > 0) ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_LoadSVG_RW(rw);
    SDL_RWclose(rw);
    return s;
}
}  // namespace

Picture::~Picture() {
    if (backend_.handle && backend_.release) backend_.release(backend_.handle);
}

void Picture::SetRasterScale(float scale) { cache().rasterScale = scale > 0 ? scale : 1; }
void Picture::SetLazyDecoding(bool lazy) { cache().lazy = lazy; }
void Picture::ClearCache() { cache().byPath.clear(); }
size_t Picture::DropUnused() {
    return std::erase_if(cache().byPath,
                         [](const auto& entry) { return entry.second && entry.second.use_count() == 1; });
}

std::shared_ptr<Picture> Picture::Load(std::string_view path) {
    auto& c = cache();
    std::string key(path);
    if (auto it = c.byPath.find(key); it != c.byPath.end()) return it->second;

    auto found = Resources::Load(path, {".png", ".svg"});
    if (!found) {
        Log::Info(Format("picture not found: {0}", key));
        c.byPath[key] = nullptr;
        return nullptr;
    }
    std::shared_ptr<Picture> pic(new Picture());
    pic->path_ = key;
    pic->extension_ = found->extension;
    pic->bytes_ = std::move(found->bytes);
    bool ok;
    if (pic->extension_ == ".png" && c.lazy) {
        ok = PngSize(pic->bytes_, pic->width_, pic->height_);
        pic->rasterWidth_ = pic->width_;
        pic->rasterHeight_ = pic->height_;
    } else if (pic->extension_ == ".svg" && c.lazy && SvgSize(pic->bytes_, pic->width_, pic->height_)) {
        // Sized from its header; rasterised (and found broken, if it is) on first use.
        ok = true;
        pic->rasterScale_ = CappedRasterScale(pic->width_, pic->height_, c.rasterScale);
        pic->rasterWidth_ = std::max(1, static_cast<int>(pic->width_ * pic->rasterScale_ + 0.5f));
        pic->rasterHeight_ = std::max(1, static_cast<int>(pic->height_ * pic->rasterScale_ + 0.5f));
    } else {
        ok = pic->Decode();
    }
    if (!ok) {
        Log::Info(Format("picture does not decode: {0}", key));
        c.byPath[key] = nullptr;
        return nullptr;
    }
    c.byPath[key] = pic;
    return pic;
}

bool Picture::Decode() {
    if (decoded_) return true;
    if (failed_) return false;
    bool ok = false;
    if (extension_ == ".svg") {
        // One raster, at the density the picture is drawn at. The natural size (what layout sees)
        // comes from the header; only a header we cannot read costs a decode at natural size.
        int nw = width_, nh = height_;
        if ((nw <= 0 || nh <= 0) && !SvgSize(bytes_, nw, nh) && SvgNamesASize(bytes_)) {
            std::vector<uint8_t> px;
            if (!TakeRgba(DecodeSvg(bytes_, 0, 0), px, nw, nh)) nw = nh = 0;
        }
        if (nw > 0 && nh > 0) {
            width_ = nw;
            height_ = nh;
            ok = Rasterise(CappedRasterScale(nw, nh, cache().rasterScale));
        }
    } else {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
        int w = 0, h = 0;
        ok = rw && TakeRgba(IMG_LoadTyped_RW(rw, 1, "PNG"), pixels_, w, h);
        if (ok) {
            width_ = rasterWidth_ = w;
            height_ = rasterHeight_ = h;
        }
    }
    if (!ok) {
        failed_ = true;
        pixels_.clear();
        return false;
    }
    decoded_ = true;
    if (extension_ != ".svg") {  // an SVG keeps its text, to be rasterised denser when drawn larger
        bytes_.clear();
        bytes_.shrink_to_fit();
    }
    return true;
}

bool Picture::Rasterise(float scale) {
    int rw = std::max(1, static_cast<int>(width_ * scale + 0.5f));
    int rh = std::max(1, static_cast<int>(height_ * scale + 0.5f));
    std::vector<uint8_t> px;
    int bw = 0, bh = 0;
    if (!TakeRgba(DecodeSvg(bytes_, rw, rh), px, bw, bh)) return false;
    pixels_ = std::move(px);
    rasterWidth_ = bw;
    rasterHeight_ = bh;
    rasterScale_ = scale;
    return true;
}

bool Picture::DrawnAt(float magnification) {
    if (extension_ != ".svg" || failed_ || !(magnification > MAGNIFIED)) return false;
    if (!decoded_ && !Decode()) return false;
    int longer = std::max(width_, height_);
    if (longer <= 0) return false;
    float cap = float(MAX_RASTER_SIZE) / float(longer);
    if (rasterScale_ >= cap * 0.999f) return false;
    // A little more than asked, so a picture growing in a tween is not rasterised every frame.
    float want = std::min(cap, rasterScale_ * magnification * 1.25f);
    if (!Rasterise(want)) return false;
    ++version_;
    return true;
}

const std::vector<uint8_t>* Picture::Pixels() {
    if (decoded_) return &pixels_;
    if (failed_) return nullptr;
    if (!Decode()) {
        Log::Info(Format("picture does not decode: {0}", path_));
        return nullptr;
    }
    return &pixels_;
}

std::shared_ptr<Picture> Picture::FromPixels(int width, int height, std::vector<uint8_t> rgba, std::string name) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return nullptr;
    std::shared_ptr<Picture> pic(new Picture());
    pic->path_ = std::move(name);
    pic->SetPixels(width, height, std::move(rgba));
    return pic;
}

void Picture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    pixels_ = std::move(rgba);
    width_ = rasterWidth_ = width;
    height_ = rasterHeight_ = height;
    rasterScale_ = 1;
    extension_.clear();
    bytes_.clear();
    decoded_ = true;
    failed_ = false;
    ++version_;
}
