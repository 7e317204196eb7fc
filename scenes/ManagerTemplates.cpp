/*
 * Keeps one template object for each of the sound, ad and user data managers, and makes running
 * managers from them on demand. Templates are built at first use under a shared inactive holder.
 * The FindOrCreate functions return an active manager if there is one; otherwise they clone the
 * caller's template, or the built-in one when that is null, and set up the copy.
 */
#include "scenes/ManagerTemplates.h"

#include "ads/GoogleMobileAdManager.h"
#include "audio/SoundManager.h"
#include "data/UserDataController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace scenes {
namespace {
Ref<GameObject> holder, soundTemplate, adTemplate, dataTemplate;

GameObject* Holder() {
    // The reference may still give an object that has been destroyed, so both cases are checked
    // before the holder is reused.
    if (GameObject* h = holder.Get(); h && !h->IsDestroyed()) return h;
    GameObject* h = GameObject::Create("ManagerTemplates");
    h->SetActive(false);
    holder = h;
    // The old templates belonged to the old holder. Clearing the slots makes Get build new ones
    // under the new holder.
    soundTemplate = adTemplate = dataTemplate = nullptr;
    return h;
}

// Two audio sources share the object, but only the music one is stored in a SoundManager field.
GameObject* BuildSoundManager(GameObject* parent) {
    GameObject* go = GameObject::Create("SoundManager", parent);
    auto* effects = go->AddComponent<AudioSource>();
    effects->volume = 1;
    auto* music = go->AddComponent<AudioSource>();
    music->clip = AudioClip::Load("Sounds/music");
    music->loop = true;
    music->volume = 0;
    music->SetEnabled(false);  // off until the sound manager's Init finds the player's music on
    auto* sm = go->AddComponent<SoundManager>();
    sm->clickSound = AudioClip::Load("Sounds/click");
    sm->jumpSound = AudioClip::Load("Sounds/jump");
    sm->swingSound = AudioClip::Load("Sounds/turn");
    sm->coinSound = AudioClip::Load("Sounds/coin");
    sm->gameOverSound = AudioClip::Load("Sounds/gameover");
    sm->winSound = AudioClip::Load("Sounds/win");
    sm->backgroundMusicSource = music;
    return go;
}

// Only the ad unit names are set here; Init runs on the clone, in FindOrCreateAdManager.
GameObject* BuildAdManager(GameObject* parent) {
    GameObject* go = GameObject::Create("GoogleMobileAdManager", parent);
    auto* ads = go->AddComponent<GoogleMobileAdManager>();
    ads->adUnitRewardVideo = "switchback-android-rewarded";
    ads->adUnitInterstial = "switchback-android-interstitial";
    ads->adUnitBanner = "switchback-android-banner";
    return go;
}

GameObject* BuildUserDataController(GameObject* parent) {
    GameObject* go = GameObject::Create("UserDataController", parent);
    go->AddComponent<UserDataController>();
    return go;
}

GameObject* Get(Ref<GameObject>& slot, GameObject* (*build)(GameObject*)) {
    // Must come before the slot is read: Holder may clear that very slot when it has to make a new
    // holder.
    GameObject* h = Holder();
    if (GameObject* t = slot.Get()) return t;
    GameObject* t = build(h);
    slot = t;
    return t;
}

// Templates sit under an inactive holder, so only a running (active) manager is found here.
template <class T>
T* FindOrCreate(GameObject* templ, GameObject* (*fallback)(), bool* created) {
    if (created) *created = false;
    if (T* found = Engine::FindObjectOfType<T>(false)) return found;
    // The fallback runs only when templ is null, so a built-in template is not built needlessly.
    // If the caller's template lacks a T, the result is null although created is true.
    GameObject* copy = GameObject::Clone(templ ? *templ : *fallback());
    if (created) *created = true;
    return copy->GetComponent<T>();
}
}  // namespace

GameObject* SoundManagerTemplate() { return Get(soundTemplate, BuildSoundManager); }
GameObject* AdManagerTemplate() { return Get(adTemplate, BuildAdManager); }
GameObject* UserDataControllerTemplate() { return Get(dataTemplate, BuildUserDataController); }

SoundManager* FindOrCreateSoundManager(GameObject* templ, bool* created) {
    bool made = false;
    SoundManager* sm = FindOrCreate<SoundManager>(templ, SoundManagerTemplate, &made);
    // Only a fresh copy is kept alive; a manager that was already running is returned untouched.
    // The null check covers a template without the component.
    if (made && sm) sm->KeepAlive();
    if (created) *created = made;
    return sm;
}

UserDataController* FindOrCreateUserDataController(GameObject* templ, bool* created) {
    bool made = false;
    UserDataController* udc = FindOrCreate<UserDataController>(templ, UserDataControllerTemplate, &made);
    if (made && udc) udc->KeepAlive();
    if (created) *created = made;
    return udc;
}

GoogleMobileAdManager* FindOrCreateAdManager(GameObject* templ, bool* created) {
    bool made = false;
    GoogleMobileAdManager* ads = FindOrCreate<GoogleMobileAdManager>(templ, AdManagerTemplate, &made);
    // Init runs once per copy, before KeepAlive. The sound and data versions make no such call, so
    // their callers can use created to tell whether the manager is new.
    if (made && ads) {
        ads->Init();
        ads->KeepAlive();
    }
    if (created) *created = made;
    return ads;
}
}  // namespace scenes
