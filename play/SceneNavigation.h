#pragma once
// Scene loading for the main screen and the play scene. Built for the main screen it knows the
// play scene's name and can ask for the play scene through the screen's scene-load event (the
// sound manager fades the music out first); built for the play scene it only loads scenes.
//
// One load per scene: the first request (a load, a reload or a broadcast) is the one carried out,
// and every later request is swallowed (logged), so a second tap during the music's fade or in the
// same frame never loads a scene twice. The next scene makes a navigation of its own.
#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "play/SceneNames.h"

class MainGameController;

class SceneNavigation {
public:
    /// Raises the main screen's scene-load event with a scene name.
    using RaiseSceneLoad = std::function<void(const std::string&)>;

    /// For the main screen: mainPlaySceneName is "MainPlay"; BroadcastLoadSceneCommand raises the
    /// screen's scene-load event through `raiseSceneLoad`.
    explicit SceneNavigation(RaiseSceneLoad raiseSceneLoad);
    /// For the play scene: mainPlaySceneName stays empty and there is no event to raise.
    explicit SceneNavigation(MainGameController* gameController);

    /// Replaces the current scene with `sceneName` (at the end of the frame).
    void LoadScene(const std::string& sceneName);
    void LoadPlayScene();
    /// Loads the active scene again by its name.
    void ReloadScene();
    /// Raises the main screen's eventSceneLoad with `sceneName`.
    void BroadcastLoadSceneCommand(const std::string& sceneName);
    /// A scene load has been asked for through this navigation; further requests are swallowed.
    bool LoadRequested() const { return loadRequested_; }

    std::string mainPlaySceneName;
    Ref<MainGameController> gameController;

private:
    /// True when this request is the first; logs a swallowed one.
    bool Claim(const std::string& sceneName);

    RaiseSceneLoad broadcast_;
    bool loadRequested_ = false;
};
