#pragma once
// The templates of the three long-lived managers (sound manager, ad manager, player data
// controller) and the one way to get a manager: find the running instance, else create it from
// its template and keep it alive. The main screen and `--play` both start the managers this way,
// so a second instance never exists.
//
// The templates live under an inactive holder in the active scene ("ManagerTemplates"), made on
// first use and again after their scene has gone. Being inactive, they are never found as a
// running manager and never play a sound.
class GameObject;
class GoogleMobileAdManager;
class SoundManager;
class UserDataController;

namespace scenes {
/// "SoundManager": the effects source (first, volume 1), the music source (looping music clip,
/// disabled and silent until the first Init turns it on and fades it in) and the six effect clips.
GameObject* SoundManagerTemplate();
/// "GoogleMobileAdManager" with the game's ad unit ids.
GameObject* AdManagerTemplate();
/// "UserDataController" with the player data controller.
GameObject* UserDataControllerTemplate();

/// The running sound manager, or a new one made from `templ` (default: SoundManagerTemplate())
/// and kept alive. `created` tells which. Its Init is the caller's (it differs per scene).
SoundManager* FindOrCreateSoundManager(GameObject* templ = nullptr, bool* created = nullptr);
/// The running player data controller, or a new one made from `templ` and kept alive.
UserDataController* FindOrCreateUserDataController(GameObject* templ = nullptr, bool* created = nullptr);
/// The running ad manager, or a new one made from `templ`, then Init() and KeepAlive(). A found
/// one is not initialised again, so the ads SDK starts once per run of the game.
GoogleMobileAdManager* FindOrCreateAdManager(GameObject* templ = nullptr, bool* created = nullptr);
}  // namespace scenes
