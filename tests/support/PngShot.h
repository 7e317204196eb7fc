#pragma once
// A screenshot or picture file read back for pixel checks: the file as RGBA, 8 bits a channel,
// rows from the top. Tests that use it link SDL2_image. A file that cannot be read gives an
// empty shot (`ok()` is false; width and height are 0).
//
// `KeepShot` copies a picture into the folder SWITCHBACK_KEEP_SHOTS names, when it is set, so
// that a developer can look at what a test drew.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

class PngShot {
public:
    explicit PngShot(const std::string& file) {
        if (SDL_Surface* raw = IMG_Load(file.c_str())) {
            s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~PngShot() {
        if (s_) SDL_FreeSurface(s_);
    }
    PngShot(const PngShot&) = delete;
    PngShot& operator=(const PngShot&) = delete;

    bool ok() const { return s_ != nullptr; }
    int width() const { return s_ ? s_->w : 0; }
    int height() const { return s_ ? s_->h : 0; }
    /// The pixel at column x, row y (both inside the picture).
    SDL_Color At(int x, int y) const {
        const auto* p = static_cast<const uint8_t*>(s_->pixels) + y * s_->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    /// The pixel at a fraction of the width and height (0..1 each).
    SDL_Color AtFraction(float fx, float fy) const {
        return At(int(fx * float(width() - 1)), int(fy * float(height() - 1)));
    }

private:
    SDL_Surface* s_ = nullptr;
};

/// Copies `file` to SWITCHBACK_KEEP_SHOTS/`name` when that variable names a folder.
inline void KeepShot(const std::string& file, const std::string& name) {
    if (const char* dir = std::getenv("SWITCHBACK_KEEP_SHOTS"))
        std::filesystem::copy_file(file, std::filesystem::path(dir) / name,
                                   std::filesystem::copy_options::overwrite_existing);
}
