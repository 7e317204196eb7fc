#include "platform/core/Resources.h"

#include <SDL.h>

#include <filesystem>

namespace {
std::string& RootDir() {
    static std::string r = "resources";
    return r;
}

bool Safe(std::string_view p) {
    if (p.empty() || p[0] == '/' || p[0] == '\\') return false;
    for (const auto& part : std::filesystem::path(std::string(p)))
        if (part == "..") return false;
    return true;
}
}  // namespace

bool Resources::SetRoot(const std::string& dir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return false;
    RootDir() = dir;
    while (RootDir().size() > 1 && RootDir().back() == '/') RootDir().pop_back();
    return true;
}

const std::string& Resources::Root() { return RootDir(); }

std::optional<std::string> Resources::ReadFile(std::string_view rel) {
    if (!Safe(rel)) return std::nullopt;
    std::string full = RootDir() + "/" + std::string(rel);
    std::error_code ec;
    if (std::filesystem::is_directory(full, ec)) return std::nullopt;  // opens on Linux, reads nothing
    SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
    if (!rw) return std::nullopt;
    std::string out;
    Sint64 size = SDL_RWsize(rw);
    if (size > 0) out.reserve(size_t(size));
    char buf[16384];
    for (;;) {
        size_t n = SDL_RWread(rw, buf, 1, sizeof buf);
        if (n == 0) break;
        out.append(buf, n);
    }
    SDL_RWclose(rw);
    return out;
}

std::optional<Resources::Found> Resources::Load(std::string_view path, std::initializer_list<std::string_view> exts) {
    for (std::string_view ext : exts) {
        std::string file = std::string(path) + std::string(ext);
        if (auto bytes = ReadFile(file)) return Found{file, std::string(ext), std::move(*bytes)};
    }
    return std::nullopt;
}

bool Resources::Exists(std::string_view path, std::initializer_list<std::string_view> exts) {
    for (std::string_view ext : exts) {
        std::string full = RootDir() + "/" + std::string(path) + std::string(ext);
        if (!Safe(std::string(path) + std::string(ext))) return false;
        std::error_code ec;
        if (std::filesystem::is_directory(full, ec)) continue;
        SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
        if (rw) { SDL_RWclose(rw); return true; }
    }
    return false;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    if (auto f = Load(path, {".json", ".txt", ""})) return std::move(f->bytes);
    return std::nullopt;
}
