#include "audio/SoundManager.h"

#include "data/UserDataController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Tween.h"
#include "platform/ui/Button.h"

namespace {
constexpr float FADE_SECONDS = 0.5f;
}  // namespace

void SoundManager::KeepAlive() { gameObject()->KeepAlive(); }

void SoundManager::Init(Component* manager, const UserData& record, const SoundCues& cues) {
    audioSource = gameObject()->GetComponent<AudioSource>();
    AddClickSoundToButtons();
    uIManager = manager;
    ApplySwitches(record);
    Listen(cues);
}

void SoundManager::Init(Component* controller, const SoundCues& cues) {
    gameController = controller;
    audioSource = gameObject()->AddComponent<AudioSource>();
    AddClickSoundToButtons();
    // Without a record (a scene run on its own) the switches are a new player's: both on.
    const UserDataController* udc = UserDataController::Instance;
    ApplySwitches(udc ? udc->GetUserData() : UserData{});
    Listen(cues);
}

void SoundManager::ApplySwitches(const UserData& record) {
    SetSoundStatus(record.soundActive);
    AudioSource* music = backgroundMusicSource.Get();
    if (record.musicActive) {
        // The music plays from its present volume (silent at the first start and after a scene
        // change's fade-out) and fades in.
        if (music) music->SetEnabled(true);
        SetMusicStatus(true);
    } else {
        // Switched off, it never starts: no fade-out that would let it sound for half a second.
        musicSwitchFade_.Cancel();
        if (music) {
            music->SetEnabled(false);
            music->volume = 0;
        }
    }
}

void SoundManager::Listen(const SoundCues& cues) {
    if (cues.scored) cues.scored->AddListener(this, &SoundManager::OnScored);
    if (cues.jump) cues.jump->AddListener(this, &SoundManager::OnJump);
    if (cues.swing) cues.swing->AddListener(this, &SoundManager::OnSwing);
    if (cues.sceneLoad) cues.sceneLoad->AddListener(this, &SoundManager::OnSceneLoad);
}

void SoundManager::AddClickSoundToButtons() {
    std::vector<Button*> buttons;
    Engine::ForEachRoot([&](GameObject* root) {
        root->GetComponentsInChildren(buttons, true);
        return true;
    });
    listButton.clear();
    for (Button* b : buttons) {
        // A button that outlives its scene (kept alive) is met again at the next Init: one click
        // still plays one sound.
        b->onClick.RemoveListener(this, &SoundManager::PlayClickSound);
        b->onClick.AddListener(this, &SoundManager::PlayClickSound);
        listButton.emplace_back(b);
    }
}

// With no effects source the call is dropped and the status is not remembered, so both Init
// methods set the source first.
void SoundManager::SetSoundStatus(bool status) {
    AudioSource* source = audioSource.Get();
    if (!source) return;
    source->SetEnabled(status);
    source->volume = status ? 1.f : 0.f;
}

void SoundManager::SetMusicStatus(bool status) {
    // The player's last choice wins: a switch fade still running gives way, and its end (which
    // would enable or disable the source) never comes.
    musicSwitchFade_.Cancel();
    Ref<AudioSource> music = backgroundMusicSource;
    musicSwitchFade_ = Fade(status ? 1.f : 0.f, [music, status] {
        if (AudioSource* m = music.Get()) {
            m->SetEnabled(status);
            m->volume = status ? 1.f : 0.f;
        }
    });
}

void SoundManager::FadeIn(std::function<void()> action) { Fade(1, std::move(action)); }

void SoundManager::FadeOut(std::function<void()> action) { Fade(0, std::move(action)); }

TweenHandle SoundManager::Fade(float to, std::function<void()> action) {
    Ref<AudioSource> music = backgroundMusicSource;
    float from = music ? music->volume : 0.f;
    TweenHandle h = Tween::Value(gameObject(), from, to, FADE_SECONDS, [music](float v) {
        if (AudioSource* m = music.Get()) m->volume = v;
    });
    if (action) h.OnComplete(std::move(action));
    return h;
}

void SoundManager::PlaySound(const std::shared_ptr<AudioClip>& clip) {
    AudioSource* source = audioSource.Get();
    if (source && source->enabled()) source->PlayOneShot(clip);
}

void SoundManager::PlayClickSound() { PlaySound(clickSound); }
void SoundManager::OnScored() { PlaySound(coinSound); }
void SoundManager::OnJump() { PlaySound(jumpSound); }
void SoundManager::OnSwing() { PlaySound(swingSound); }

void SoundManager::OnSceneLoad(std::string sceneName) {
    // The load belongs to the scene that asked for it: a second request from the same scene while
    // the fade runs is the same load asked twice, and a scene that has gone by the end of the fade
    // (something else loaded first) takes its request with it.
    const uint32_t asker = SceneManager::ActiveScene()->serial();
    // Both tests are needed. With scene 3 fading, a repeat from 3 stops here, but a request from
    // scene 4 goes on; the flag alone would block it.
    if (fadingToScene_ && fadingFrom_ == asker) {
        Log::Info("scene load already requested: " + sceneName + " ignored");
        return;
    }
    fadingToScene_ = true;
    fadingFrom_ = asker;
    Ref<SoundManager> self(this);
    FadeOut([self, sceneName, asker] {
        SoundManager* sound = self.Get();
        if (!sound) return;
        // Cleared before the serial test, so a dropped load also ends the state in which repeats
        // are ignored.
        sound->fadingToScene_ = false;
        if (SceneManager::ActiveScene()->serial() != asker) {
            Log::Info("scene load of " + sceneName + " dropped: the scene that asked has gone");
            return;
        }
        SceneManager::LoadScene(sceneName);
    });
}
