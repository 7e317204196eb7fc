#pragma once
// A sound loaded from the resources: a WAV or OGG file, shared by every source that plays it.
//
// Clips are cached by path. The encoded bytes are kept; the mixer's decoded form is made on the
// first play with real output (and dropped when the output shuts down), so clips can be loaded
// before the audio output opens, or with no output at all.
#include <memory>
#include <string>
#include <string_view>

struct Mix_Chunk;

class AudioClip {
public:
    /// The clip at a resource path without extension (".wav" first, then ".ogg"), cached by path.
    /// Missing: nullptr and one log line "audio clip not found: <path>" (once per path).
    static std::shared_ptr<AudioClip> Load(std::string_view path);
    /// A clip from the bytes of a WAV or OGG file (`name` is what plays are recorded under).
    /// Not cached.
    static std::shared_ptr<AudioClip> FromBytes(std::string name, std::string bytes);
    /// Forgets the cache (tests; clips already handed out stay valid).
    static void ClearCache();
    /// Drops the cached clips that nothing holds or plays (memory is short; they load again when
    /// asked for). Returns how many went.
    static size_t DropUnused();

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    ~AudioClip();

    /// The resource path (or the name given to FromBytes).
    const std::string& path() const { return path_; }
    /// Duration in seconds read from the file's header; 0 when the header does not say.
    double length() const { return length_; }

private:
    friend class AudioSystem;
    AudioClip() = default;
    /// The mixer's chunk, decoding it now if needed; nullptr when it does not decode (logged once).
    Mix_Chunk* Chunk();
    void FreeChunk();
    /// Frees the chunks of every live clip (the output is closing).
    static void FreeAllChunks();

    std::string path_;
    std::string bytes_;
    double length_ = 0;
    Mix_Chunk* chunk_ = nullptr;
    bool decodeFailed_ = false;
};
