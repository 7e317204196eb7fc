/*
 * Reads whole resource files through one replaceable source kept in a static State. LoadText uses
 * Load, which tries its extensions in order through ReadFile, where names that could leave the
 * root are refused before the source sees them; Exists makes the same check itself. The built-in
 * source reads with SDL under a root that SetRoot changes only once the new one has passed its
 * test.
 */
#include "platform/core/Resources.h"

#include <SDL.h>

#include <filesystem>

namespace {
// SDL's file access under a root: files on disk on the desktop, the APK's assets on Android.
class SdlFileSource final : public ResourceSource {
public:
    std::string root = "resources";

    std::string Full(const std::string& file) const { return root.empty() ? file : root + "/" + file; }

    SDL_RWops* Open(const std::string& file) const {
        std::string full = Full(file);
        // With an error code a missing path just gives false here instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_directory(full, ec)) return nullptr;  // opens on Linux, reads nothing
        return SDL_RWFromFile(full.c_str(), "rb");
    }

    std::optional<std::string> Read(const std::string& file) override {
        SDL_RWops* rw = Open(file);
        if (!rw) return std::nullopt;
        std::string out;
        // The size is only a hint for the allocation, as SDL gives a negative one when it is
        // unknown; the loop reads until nothing more comes.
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

    bool Exists(const std::string& file) override {
        SDL_RWops* rw = Open(file);
        if (rw) SDL_RWclose(rw);
        return rw != nullptr;
    }
};

struct State {
    std::shared_ptr<SdlFileSource> files = std::make_shared<SdlFileSource>();
    // Starts as the same object as files, which stays alive behind any other source, keeps its
    // root and can be put back.
    std::shared_ptr<ResourceSource> source = files;
};
State& TheResources() {
    static State s;
    return s;
}

bool Safe(std::string_view p) {
    if (p.empty() || p[0] == '/' || p[0] == '\\') return false;
    // Whole path parts are compared, so "a/../b" is refused while "a..b" passes.
    for (const auto& part : std::filesystem::path(std::string(p)))
        if (part == "..") return false;
    return true;
}
}  // namespace

bool Resources::SetRoot(const std::string& dir, std::string_view probe) {
    std::string root = dir;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    std::error_code ec;
    bool ok = std::filesystem::is_directory(root, ec);
    if (!ok && !probe.empty() && Safe(probe)) {
        // The probe runs on a temporary source, so a failure leaves the current root as it was.
        SdlFileSource candidate;
        candidate.root = root;
        ok = candidate.Exists(std::string(probe));
    }
    if (!ok) return false;
    TheResources().files->root = root;
    return true;
}

const std::string& Resources::Root() { return TheResources().files->root; }

void Resources::SetSource(std::shared_ptr<ResourceSource> source) {
    State& s = TheResources();
    s.source = source ? std::move(source) : s.files;
}

std::optional<std::string> Resources::ReadFile(std::string_view rel) {
    if (!Safe(rel)) return std::nullopt;
    return TheResources().source->Read(std::string(rel));
}

std::optional<Resources::Found> Resources::Load(std::string_view path, std::initializer_list<std::string_view> exts) {
    for (std::string_view ext : exts) {
        std::string file = std::string(path) + std::string(ext);
        // The order of the extensions decides when several files exist. An empty file counts as
        // found, because the optional still holds a string.
        if (auto bytes = ReadFile(file)) return Found{file, std::string(ext), std::move(*bytes)};
    }
    return std::nullopt;
}

bool Resources::Exists(std::string_view path, std::initializer_list<std::string_view> exts) {
    for (std::string_view ext : exts) {
        std::string file = std::string(path) + std::string(ext);
        if (!Safe(file)) return false;
        if (TheResources().source->Exists(file)) return true;
    }
    return false;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    if (auto f = Load(path, {".json", ".txt", ""})) return std::move(f->bytes);
    return std::nullopt;
}
