/*
 * Turns WAV or OGG bytes into shared clips: the length is parsed from the raw bytes at once, while
 * decoding waits for the first Chunk() call. Two function-local statics carry the shared state: a
 * cache that co-owns clips by path, and a list of raw pointers to clips holding a chunk.
 * FreeChunk() takes a clip off that list, and the destructor calls it, so no destroyed clip stays
 * listed.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

namespace {
// Cached clips by path; a missing path maps to nullptr so it is logged once.
std::unordered_map<std::string, std::shared_ptr<AudioClip>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<AudioClip>> c;
    return c;
}

// Clips holding a decoded chunk, so the output can free them all when it closes.
std::vector<AudioClip*>& Decoded() {
    static std::vector<AudioClip*> d;
    return d;
}

// Assembles four bytes, lowest first, whatever the host's byte order: 44 AC 00 00 gives 0xAC44 =
// 44100.
uint32_t U32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(b[at + size_t(i)]);
    return v;
}

// RIFF/WAVE: the "fmt " chunk's byte rate and the "data" chunk's size.
double WavLength(const std::string& b) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return 0;
    uint32_t byteRate = 0;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        uint32_t size = U32(b, at + 4);
        if (b.compare(at, 4, "fmt ") == 0 && at + 16 <= b.size()) byteRate = U32(b, at + 8 + 8);
        if (b.compare(at, 4, "data") == 0) {
            uint64_t avail = b.size() - (at + 8);
            // A header can claim more data than the file holds, so the smaller count wins: 88200
            // bytes at 176400 bytes per second give 0.5 s. Without an earlier "fmt " chunk the
            // rate is still 0 and so is the length.
            uint64_t n = size < avail ? size : avail;
            return byteRate ? double(n) / byteRate : 0;
        }
        // Chunks are padded to an even size: a size of 5 advances 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return 0;
}

// Ogg Vorbis: the sample rate from the identification header and the last page's granule
// position (the total number of samples).
double OggLength(const std::string& b) {
    size_t id = b.find("\x01vorbis");
    if (id == std::string::npos || id + 16 > b.size()) return 0;
    uint32_t rate = U32(b, id + 12);
    size_t last = b.rfind("OggS");
    if (!rate || last == std::string::npos || last + 14 > b.size()) return 0;
    uint64_t granule = 0;
    for (int i = 7; i >= 0; --i) granule = (granule << 8) | uint8_t(b[last + 6 + size_t(i)]);
    // A granule of 96000 at a rate of 48000 gives 2 s.
    return double(granule) / rate;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string name, std::string bytes) {
    std::shared_ptr<AudioClip> c(new AudioClip());
    c->path_ = std::move(name);
    c->bytes_ = std::move(bytes);
    c->length_ = c->bytes_.compare(0, 4, "OggS") == 0 ? OggLength(c->bytes_) : WavLength(c->bytes_);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path) {
    std::string key(path);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<AudioClip> clip;
    if (auto f = Resources::Load(path, {".wav", ".ogg"}))
        clip = FromBytes(key, std::move(f->bytes));
    else
        Log::Info("audio clip not found: " + key);
    cache.emplace(key, clip);
    return clip;
}

void AudioClip::ClearCache() { Cache().clear(); }

size_t AudioClip::DropUnused() {
    return std::erase_if(Cache(), [](const auto& entry) {
        const auto& clip = entry.second;
        // A count of 1 means only the cache holds the clip. Voices keep raw pointers that don't
        // raise the count, so a sounding clip needs the second test. Null entries stay, and with
        // them the memory of missing paths.
        return clip && clip.use_count() == 1 && !AudioSystem::ClipSounding(clip.get());
    });
}

AudioClip::~AudioClip() { FreeChunk(); }

Mix_Chunk* AudioClip::Chunk() {
    if (chunk_ || decodeFailed_) return chunk_;
    // The stream reads bytes_ in place, and the argument 1 makes the loader close it.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), int(bytes_.size()));
    chunk_ = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk_) {
        decodeFailed_ = true;
        Log::Info("audio clip does not decode: " + path_ + " (" + Mix_GetError() + ")");
    } else {
        Decoded().push_back(this);
    }
    return chunk_;
}

void AudioClip::FreeChunk() {
    if (chunk_) {
        Mix_FreeChunk(chunk_);
        std::erase(Decoded(), this);
    }
    chunk_ = nullptr;
    decodeFailed_ = false;
}

void AudioClip::FreeAllChunks() {
    // Iterates over a copy because FreeChunk() erases from the list itself.
    auto clips = Decoded();
    for (AudioClip* c : clips) c->FreeChunk();
}
