/*
 * Drives one source's voices through AudioSystem and keeps the looping clip in step with the
 * public clip and loop fields. OnEnable and Update run SyncLoop, which starts or replaces the loop
 * through Play and ends it through StopVoice. mainVoice_ is the id of the voice from the last
 * Play, 0 for none; one-shots leave no id here and are reached only through the source's own id.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"

AudioSource::AudioSource(const AudioSource& o)
    : Cloneable<AudioSource>(o), clip(o.clip), volume(o.volume), loop(o.loop) {}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    loopStopped_ = false;
    if (mainVoice_) AudioSystem::StopVoice(mainVoice_);
    mainVoice_ = 0;
    // Kept only to compare with `clip` later and never dereferenced, so it may outlive the clip.
    mainClip_ = clip.get();
    mainLoops_ = loop;
    if (clip) mainVoice_ = AudioSystem::StartVoice(*this, *clip, 1, loop);
    appliedVolume_ = volume;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
    if (!c || !isActiveAndEnabled()) return;
    AudioSystem::StartVoice(*this, *c, volumeScale, false);
    appliedVolume_ = volume;
}

void AudioSource::Stop() {
    AudioSystem::StopSource(Id());
    mainVoice_ = 0;
    mainClip_ = nullptr;
    // Without this the next Update would start the loop again.
    loopStopped_ = true;
}

bool AudioSource::isPlaying() const { return AudioSystem::IsSourcePlaying(Id()); }

void AudioSource::OnEnable() {
    loopStopped_ = false;
    SyncLoop();
}

void AudioSource::Update() {
    SyncLoop();
    ApplyVolume();
}

void AudioSource::OnDisable() {
    AudioSystem::StopSource(Id());
    mainVoice_ = 0;
    mainClip_ = nullptr;
}

void AudioSource::OnDestroy() { AudioSystem::StopSource(Id()); }

// The looping clip follows the settings live: a clip set or changed after the source was
// enabled starts (or replaces) the loop; clearing `loop` ends it.
void AudioSource::SyncLoop() {
    if (!isActiveAndEnabled()) return;
    // A voice started with `loop` off does not count, so setting `loop` during such a play
    // restarts the clip from its beginning.
    bool looping = mainLoops_ && AudioSystem::IsVoicePlaying(mainVoice_);
    if (loop && clip && !loopStopped_) {
        if (!looping || mainClip_ != clip.get()) Play();
    } else if (looping && (!loop || mainClip_ != clip.get())) {
        AudioSystem::StopVoice(mainVoice_);
        mainVoice_ = 0;
        mainClip_ = nullptr;
    }
}

void AudioSource::ApplyVolume() {
    if (volume == appliedVolume_) return;
    appliedVolume_ = volume;
    AudioSystem::SetSourceVolume(Id(), volume);
}
