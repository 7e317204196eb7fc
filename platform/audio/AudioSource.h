#pragma once
// A component that plays clips.
//
// One-shots (PlayOneShot) overlap: each is a voice of its own. The source's own clip plays with
// Play(); when `loop` is set, that clip plays whenever the source is enabled and its object is
// active (starting by itself, stopping on disable), which is how music is wired. Disabling the
// source, deactivating its object or destroying it silences all its voices. `volume` is read
// every frame, so a fade that writes it is heard live, on every voice of the source.
#include <memory>

#include "platform/core/Component.h"

class AudioClip;

class AudioSource : public Cloneable<AudioSource> {
public:
    AudioSource() = default;
    /// Copies the settings (clip, volume, loop); a copy plays nothing until it is enabled.
    AudioSource(const AudioSource& o);

    std::shared_ptr<AudioClip> clip;
    float volume = 1;  ///< 0..1
    bool loop = false;

    /// Plays `clip` from its start, replacing an earlier Play of this source (one-shots go on).
    /// Nothing plays while the source is disabled or its object inactive.
    void Play();
    /// Plays `c` once on top of whatever this source is playing, at volume x volumeScale.
    void PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1);
    /// Silences every voice of this source; a looping clip stays silent until Play() or the next
    /// enable.
    void Stop();
    /// Any voice of this source is sounding.
    bool isPlaying() const;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SyncLoop();
    void ApplyVolume();

    uint32_t mainVoice_ = 0;  // the voice of Play() or the loop
    const AudioClip* mainClip_ = nullptr;
    bool mainLoops_ = false;
    bool loopStopped_ = false;  // Stop() silenced the loop until Play() or re-enable
    float appliedVolume_ = -1;
};
