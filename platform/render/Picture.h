#pragma once
// A decoded picture: RGBA pixels plus the values that place it in the world (pixels per unit,
// pivot). Pictures are shared: sprites, tiles and UI images hold std::shared_ptr<Picture>.
//
// Sizes: width()/height() are the picture's pixel size at raster scale 1 (what layout uses). An
// SVG is rasterised at the raster scale (SetRasterScale) times that size so that it stays sharp on the current
// screen; rasterWidth()/rasterHeight() give the size of the decoded pixels.
//
// Decoding may be lazy (headless runs never draw): Load reads the file and its size at once (a PNG's
// header, an SVG's root element), so it still says whether the picture exists; pixels are decoded
// on the first Pixels() call. An SVG is rasterised once, straight at its density. A picture
// that turns out not to decode logs one line naming its path and draws nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

class Picture {
public:
    /// The picture at a resource path without extension (".png" first, then ".svg"), cached by
    /// path. Missing or broken: nullptr, and one log line "picture not found: <path>" or
    /// "picture does not decode: <path>" (once per path).
    static std::shared_ptr<Picture> Load(std::string_view path);
    /// A picture made from RGBA8 pixels (row-major, top row first, 4 bytes a pixel, no padding),
    /// e.g. a rendered text or a video frame. `name` is only used in log lines. Not cached.
    /// Returns nullptr when the buffer is smaller than width * height * 4 or a size is <= 0.
    static std::shared_ptr<Picture> FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                               std::string name = "pixels");
    /// Forgets the cache (tests; pictures already handed out stay valid).
    static void ClearCache();
    /// Drops the cached pictures that nothing holds (memory is short: nothing shows them; they
    /// load again when asked for), with their textures. Returns how many went.
    static size_t DropUnused();

    /// Raster density for SVG pictures loaded from now on: the backend sets it from the output
    /// size against the 1080x1920 reference (1 = reference). Reported sizes do not change.
    static void SetRasterScale(float scale);
    /// Decode at Load (true, the default) or on first use (headless).
    static void SetLazyDecoding(bool lazy);

    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture();

    /// Size in pixels at raster scale 1.
    int width() const { return width_; }
    int height() const { return height_; }
    float pixelsPerUnit = 100;
    /// Point of the picture that sits on its object's position, (0, 0) bottom left, (1, 1) top right.
    Vec2 pivot{0.5f, 0.5f};
    /// Resource path (or the name given to FromPixels).
    const std::string& path() const { return path_; }

    /// Decoded RGBA8 pixels (rasterWidth() x rasterHeight()), decoding them now if needed;
    /// nullptr when they do not decode (logged once).
    const std::vector<uint8_t>* Pixels();
    int rasterWidth() const { return rasterWidth_; }
    int rasterHeight() const { return rasterHeight_; }
    /// Raster scale of the decoded pixels against width()/height().
    float rasterScale() const { return rasterScale_; }
    /// The backend tells a picture that it is being drawn `magnification` times larger than its
    /// raster (output pixels per raster pixel). An SVG is first rasterised at the output's density,
    /// its longer side at most MAX_RASTER_SIZE. One drawn more than MAGNIFIED times larger is
    /// rasterised again at that density (the longer side at most MAX_RASTER_SIZE), once: it stays
    /// at the denser raster. Returns true when the pixels changed (version() bumps).
    bool DrawnAt(float magnification);
    static constexpr float MAGNIFIED = 1.25f;
    static constexpr int MAX_RASTER_SIZE = 2048;
    /// Replaces the pixels (a video's next frame); the size may change. Bumps version().
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);
    /// Changes whenever the pixels change, so a backend knows when to re-upload its texture.
    uint64_t version() const { return version_; }

    /// A backend's texture for this picture (opaque to everything else). The backend owns it and
    /// frees it through `release` when the picture goes or the slot is replaced.
    struct BackendData {
        void* handle = nullptr;
        uint64_t version = 0;
        void (*release)(void* handle) = nullptr;
    };
    BackendData& backendData() { return backend_; }

private:
    Picture() = default;
    bool Decode();
    bool Rasterise(float scale);  // SVG pixels at `scale` x the natural size

    std::string path_;
    std::string bytes_;      // encoded file, kept until decoded
    std::string extension_;  // ".png" / ".svg" ("" for pixel pictures)
    int width_ = 0, height_ = 0;
    int rasterWidth_ = 0, rasterHeight_ = 0;
    float rasterScale_ = 1;
    std::vector<uint8_t> pixels_;
    bool decoded_ = false;
    bool failed_ = false;
    uint64_t version_ = 1;
    BackendData backend_;
};
