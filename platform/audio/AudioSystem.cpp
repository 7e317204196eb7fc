/*
 * Starts, tracks and stops voices, either on SDL_mixer channels or, in silent mode, against a
 * clock alone. StartVoice() records the play, then appends a Voice to the list in the single
 * State; the stop, volume and query calls find voices there by id, source or clip. Finished voices
 * are not removed when they end but by Prune(), which runs on a new play and on some queries, so
 * the other queries ask Sounding() themselves. Init() has to open real output before clips are
 * decoded for it.
 */
#include "platform/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {
struct Voice {
    uint32_t id = 0;
    ObjectId source;
    const AudioClip* clip = nullptr;
    double length = 0;   // seconds; 0 unknown (silent output then treats it as one frame)
    double started = 0;  // playback clock at the start
    float scale = 1;
    float volume = 1;  // effective volume now
    bool loop = false;
    int channel = -1;  // real output only
};

struct State {
    bool real = false;
    bool paused = false;
    double pausedAt = 0;
    double pausedTotal = 0;  // real time spent paused (silent output's clock stands still)
    uint32_t nextVoice = 1;
    std::vector<Voice> voices;
    std::vector<AudioPlay> recorded;
};

State& TheAudio() {
    static State s;
    return s;
}

// The clock that silent voices play against: real time minus the time spent paused.
double Clock() {
    // With a pause at 10 s and a resume at 13 s, pausedTotal becomes 3 and the clock goes on from
    // 10, so a silent clip doesn't run out during the pause.
    State& s = TheAudio();
    double now = s.paused ? s.pausedAt : Time::unscaledTime();
    return now - s.pausedTotal;
}

int MixVolume(float v) { return int(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

bool Sounding(const Voice& v) {
    // Mix_Playing also counts paused channels, so pausing doesn't get voices pruned.
    if (TheAudio().real) return v.channel >= 0 && Mix_Playing(v.channel);
    if (v.loop) return true;
    // A clip of unknown length counts as sounding during the frame of its play.
    return Clock() - v.started < std::max(v.length, 1e-9);
}

void Prune() {
    std::erase_if(TheAudio().voices, [](const Voice& v) { return !Sounding(v); });
}

void Halt(Voice& v) {
    if (TheAudio().real && v.channel >= 0) Mix_HaltChannel(v.channel);
    // With real output, a channel of -1 makes Sounding() false from here on.
    v.channel = -1;
}

}  // namespace

bool AudioSystem::Init(bool real) {
    // Closing first makes a repeated Init start without voices or a pause left from the earlier
    // output.
    Shutdown();
    State& s = TheAudio();
    s.recorded.clear();
    s.recorded.reserve(MAX_RECORDED);
    if (!real) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("audio: no sound device, playing silently (") + SDL_GetError() + ")");
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Info(std::string("audio: no sound device, playing silently (") + Mix_GetError() + ")");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(CHANNELS);
    s.real = true;
    return true;
}

void AudioSystem::Shutdown() {
    State& s = TheAudio();
    if (s.real) {
        Mix_HaltChannel(-1);
        // Chunks have to go while the mixer is still open, and after the halt so that no channel
        // is reading them.
        AudioClip::FreeAllChunks();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    s.real = false;
    s.paused = false;
    // Start times are measured on this clock, so resetting it goes together with clearing the
    // voices. nextVoice is kept, so an id held from before doesn't match the next voice started.
    s.pausedTotal = 0;
    s.voices.clear();
}

bool AudioSystem::IsReal() { return TheAudio().real; }

void AudioSystem::PauseAll(bool paused) {
    State& s = TheAudio();
    // A second pause in a row must not overwrite pausedAt, or the time already spent paused would
    // be lost from pausedTotal.
    if (paused == s.paused) return;
    if (paused) {
        s.pausedAt = Time::unscaledTime();
        if (s.real) Mix_Pause(-1);
    } else {
        s.pausedTotal += Time::unscaledTime() - s.pausedAt;
        if (s.real) Mix_Resume(-1);
    }
    s.paused = paused;
}

bool AudioSystem::Paused() { return TheAudio().paused; }

const std::vector<AudioPlay>& AudioSystem::Recorded() { return TheAudio().recorded; }
void AudioSystem::ClearRecorded() { TheAudio().recorded.clear(); }

size_t AudioSystem::PlayingCount() {
    Prune();
    return TheAudio().voices.size();
}

bool AudioSystem::ClipSounding(const AudioClip* clip) {
    Prune();
    return std::any_of(TheAudio().voices.begin(), TheAudio().voices.end(),
                       [clip](const Voice& v) { return v.clip == clip; });
}

uint32_t AudioSystem::StartVoice(const AudioSource& source, AudioClip& clip, float scale, bool loop) {
    State& s = TheAudio();
    Prune();
    float volume = std::clamp(source.volume, 0.f, 1.f) * std::max(scale, 0.f);
    GameObject* owner = source.gameObject();

    AudioPlay play;
    play.clip = clip.path();
    play.source = owner ? owner->name : std::string();
    play.sourceId = source.Id();
    play.volume = volume;
    play.loop = loop;
    play.time = Time::unscaledTime();
    play.frame = Time::frameCount();
    // Dropping the oldest 128 at once leaves 896, so the shift is paid once per 128 plays and the
    // vector stays within its reserved room.
    if (s.recorded.size() >= MAX_RECORDED) s.recorded.erase(s.recorded.begin(), s.recorded.begin() + MAX_RECORDED / 8);
    // Recorded before a channel is sought, so a play that ends up returning 0 is in the record
    // too.
    s.recorded.push_back(std::move(play));

    Voice v;
    v.id = s.nextVoice++;
    // 0 means "no voice" to callers, so the counter skips it when it wraps.
    if (s.nextVoice == 0) s.nextVoice = 1;
    v.source = source.Id();
    v.clip = &clip;
    v.length = clip.length();
    v.started = Clock();
    v.scale = scale;
    v.volume = volume;
    v.loop = loop;
    if (s.real) {
        Mix_Chunk* chunk = clip.Chunk();
        if (!chunk) return 0;
        int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (ch < 0) {
            // Every channel is busy: the oldest one-shot makes room.
            auto oldest = std::find_if(s.voices.begin(), s.voices.end(), [](const Voice& o) { return !o.loop; });
            // When loops hold all the channels, none is cut off and the new play is given up.
            if (oldest == s.voices.end()) return 0;
            Halt(*oldest);
            s.voices.erase(oldest);
            ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
            if (ch < 0) return 0;
        }
        // A channel handed out again means its earlier voice has ended.
        std::erase_if(s.voices, [&](const Voice& o) { return o.channel == ch; });
        // Volume belongs to the channel and outlives the sound, so a reused channel would
        // otherwise play at its last voice's level.
        Mix_Volume(ch, MixVolume(volume));
        // A voice started during a pause has to wait for the resume like the others.
        if (s.paused) Mix_Pause(ch);
        v.channel = ch;
    }
    // Appending keeps the list in start order, which the search for the oldest one-shot relies on.
    s.voices.push_back(v);
    return v.id;
}

void AudioSystem::StopVoice(uint32_t voice) {
    auto& vs = TheAudio().voices;
    for (size_t i = 0; i < vs.size(); ++i)
        if (vs[i].id == voice) {
            Halt(vs[i]);
            vs.erase(vs.begin() + long(i));
            return;
        }
}

void AudioSystem::StopSource(ObjectId source) {
    auto& vs = TheAudio().voices;
    // Halting comes before erasing, since the voice holds the only note of its channel number.
    for (auto& v : vs)
        if (v.source == source) Halt(v);
    std::erase_if(vs, [&](const Voice& v) { return v.source == source; });
}

void AudioSystem::SetSourceVolume(ObjectId source, float volume) {
    for (auto& v : TheAudio().voices) {
        if (v.source != source) continue;
        // Each voice keeps its own scale: a source at 0.5 with a one-shot scale of 0.8 gives 0.4.
        v.volume = std::clamp(volume, 0.f, 1.f) * std::max(v.scale, 0.f);
        if (TheAudio().real && v.channel >= 0) Mix_Volume(v.channel, MixVolume(v.volume));
    }
}

float AudioSystem::SourceOutputVolume(ObjectId source) {
    float out = 0;
    for (auto& v : TheAudio().voices) {
        if (v.source != source || !Sounding(v)) continue;
        // A volume of -1 only queries the channel, so 64 reads back as 0.5.
        float vol = TheAudio().real && v.channel >= 0 ? float(Mix_Volume(v.channel, -1)) / MIX_MAX_VOLUME : v.volume;
        out = std::max(out, vol);
    }
    return out;
}

bool AudioSystem::IsVoicePlaying(uint32_t voice) {
    if (!voice) return false;
    for (auto& v : TheAudio().voices)
        if (v.id == voice) return Sounding(v);
    return false;
}

bool AudioSystem::IsSourcePlaying(ObjectId source) {
    for (auto& v : TheAudio().voices)
        if (v.source == source && Sounding(v)) return true;
    return false;
}
