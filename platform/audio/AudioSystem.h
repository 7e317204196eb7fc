#pragma once
// The audio output (documented single instance) and the record of every play.
//
// Two backends: real output through SDL_mixer, or none (headless runs, CI, a phone whose audio
// device cannot be opened): silent, but sources behave the same, voices end after their clip's
// length, and every play is recorded either way, so tests read what the game played.
//
// Voices: each play of a clip is one voice on one mixer channel; a source owns its voices and
// their volume follows the source's volume. When every channel is busy the oldest one-shot voice
// makes room.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Object.h"

class AudioClip;
class AudioSource;

/// One play, as the game asked for it.
struct AudioPlay {
    std::string clip;    ///< the clip's resource path
    std::string source;  ///< the playing source's object name
    ObjectId sourceId;   ///< the source component's id
    float volume = 1;    ///< effective volume at the start (source volume x one-shot scale)
    bool loop = false;
    double time = 0;     ///< real time (Time::unscaledTime) of the play
    uint64_t frame = 0;  ///< frame number of the play
};

class AudioSystem {
public:
    static constexpr int CHANNELS = 32;
    /// Keeps at most this many recent plays, in room reserved once, so a long session's resident
    /// memory stays flat (a level of play records about a hundred).
    static constexpr size_t MAX_RECORDED = 1024;

    /// Opens the output: `real` tries SDL_mixer (falling back to silent output, with one log
    /// line, when no device opens); false is silent output. Returns true when real output is open.
    /// Clears the record of plays.
    static bool Init(bool real);
    /// Stops every voice and closes the output (back to silent output).
    static void Shutdown();
    /// True while real SDL_mixer output is open.
    static bool IsReal();
    /// Pauses (true) or resumes (false) every voice; the backend calls it when the app goes to
    /// the background and comes back.
    static void PauseAll(bool paused);
    static bool Paused();

    /// Every play since Init or ClearRecorded, oldest first (at most MAX_RECORDED).
    static const std::vector<AudioPlay>& Recorded();
    static void ClearRecorded();
    /// Voices sounding now (looping ones included).
    static size_t PlayingCount();
    /// A voice of `clip` sounds now.
    static bool ClipSounding(const AudioClip* clip);
    /// The loudest volume at which a voice of `source` sounds now (as set on the mixer with real
    /// output); 0 when none sounds.
    static float SourceOutputVolume(ObjectId source);

    // --- for AudioSource ---
    /// Starts a voice of `clip` for `source`; returns its id (0 when nothing could play).
    static uint32_t StartVoice(const AudioSource& source, AudioClip& clip, float scale, bool loop);
    static void StopVoice(uint32_t voice);
    static void StopSource(ObjectId source);
    static void SetSourceVolume(ObjectId source, float volume);
    static bool IsVoicePlaying(uint32_t voice);
    static bool IsSourcePlaying(ObjectId source);
};
