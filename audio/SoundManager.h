#pragma once
// The game's sound effects and background music: one manager, kept alive from the first main
// screen to the end of the game, initialised again at every main-screen and play-scene start.
//
// Two switches govern the output: the sound switch enables the effects source (volume 1 or 0) at
// once; the music switch fades the music source over 0.5 s and then enables or disables it. The
// music source plays its looping clip whenever it is enabled; the manager never starts or stops
// the clip itself. At each Init the record's switches hold at once: music that is on is enabled
// and fades in from its present volume; music that is off is disabled there and then, so it never
// sounds (the template keeps the music source disabled until the first Init). A scene change requested through a scene-load event waits for the music to fade
// out (0.5 s, even when the music is already silent).
//
// Effects play through `audioSource`: on the main screen the first audio source of the manager's
// object (the template puts the effects source ahead of the music source); at each play-scene
// start a new source is added to the object and used from then on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Tween.h"

class Button;
class UserData;

/// The events of a scene that the sound manager plays to; any may be missing. The scene owns them.
struct SoundCues {
    Event<>* scored = nullptr;                ///< a coin taken: the coin sound
    Event<>* jump = nullptr;                  ///< the runner jumps: the jump sound
    Event<>* swing = nullptr;                 ///< the runner turns: the turn sound
    Event<std::string>* sceneLoad = nullptr;  ///< a scene asked for: the music fades out first
};

class SoundManager : public Cloneable<SoundManager> {
public:
    std::shared_ptr<AudioClip> clickSound;
    std::shared_ptr<AudioClip> jumpSound;
    std::shared_ptr<AudioClip> swingSound;
    std::shared_ptr<AudioClip> coinSound;
    std::shared_ptr<AudioClip> gameOverSound;  ///< played by the level controller
    std::shared_ptr<AudioClip> winSound;       ///< played by the level controller
    Ref<AudioSource> backgroundMusicSource;
    /// The effects source (set by Init).
    Ref<AudioSource> audioSource;
    /// The buttons that were given the click sound at the last Init.
    std::vector<Ref<Button>> listButton;
    /// The root controller of the main screen or of the play scene it was last set up for.
    Ref<Component> uIManager;
    Ref<Component> gameController;

    /// Makes the manager's object survive scene loads.
    void KeepAlive();

    /// Main-screen start-up, after the player record has been installed: effects through the
    /// object's first source, click sound on every button, the record's switches (music that is
    /// on fades in), the screen's cues (its scene-load event).
    void Init(Component* uIManager, const UserData& record, const SoundCues& cues);
    /// Play-scene start-up: a new effects source, click sound on every button, the installed
    /// record's switches (a new player's, both on, when there is none; music that is on fades in),
    /// the play scene's cues.
    void Init(Component* gameController, const SoundCues& cues);

    /// Effects on (enabled, volume 1) or off (disabled, volume 0), at once.
    void SetSoundStatus(bool status);
    /// Fades the music in (then enabled at volume 1) or out (then disabled at volume 0). A switch
    /// fade still running is cancelled first: the last choice wins.
    void SetMusicStatus(bool status);
    /// Tweens the music volume from its present value to 1 over 0.5 s, then runs `action`.
    void FadeIn(std::function<void()> action = nullptr);
    /// Tweens the music volume from its present value to 0 over 0.5 s, then runs `action`.
    void FadeOut(std::function<void()> action = nullptr);

    /// Plays `clip` once on the effects source, over whatever is sounding; nothing when the source
    /// is disabled.
    void PlaySound(const std::shared_ptr<AudioClip>& clip);
    void PlayClickSound();
    void OnScored();
    void OnJump();
    void OnSwing();
    /// Fades the music out, then loads `sceneName`, once: a second request from the same scene
    /// during the fade is ignored, and a scene that has gone by the end of the fade loads nothing.
    void OnSceneLoad(std::string sceneName);

private:
    /// Gives every button that exists now, active or not, the click sound (once each).
    void AddClickSoundToButtons();
    void Listen(const SoundCues& cues);
    /// The record's switches at an Init, taking effect at once (see the top of this file).
    void ApplySwitches(const UserData& record);
    /// The one music fade: the music volume from its present value to `to` over 0.5 s, then
    /// `action`.
    TweenHandle Fade(float to, std::function<void()> action);

    TweenHandle musicSwitchFade_;  ///< the fade of the last SetMusicStatus

    bool fadingToScene_ = false;
    uint32_t fadingFrom_ = 0;  ///< serial of the scene whose load the fade leads to
};
