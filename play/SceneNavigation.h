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
#include <type_traits>

#include "platform/core/Object.h"
#include "play/SceneNames.h"

class MainUIManager;
class MainGameController;

class SceneNavigation {
public:
    /// For the main screen: mainPlaySceneName is "MainPlay". (A template so that this header
    /// needs no main-screen header: it is made where the main screen's type is known.)
    template <class M, std::enable_if_t<std::is_same_v<M, MainUIManager>, int> = 0>
    explicit SceneNavigation(M* mainUI)
        : mainPlaySceneName(scenes::MAIN_PLAY),
          uIManager(mainUI),
          broadcast_([ui = Ref<M>(mainUI)](const std::string& name) {
              if (M* m = ui.Get()) m->eventSceneLoad.Invoke(name);
          }) {}
    /// For the play scene: mainPlaySceneName stays empty.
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
    Ref<MainUIManager> uIManager;
    Ref<MainGameController> gameController;

private:
    /// True when this request is the first; logs a swallowed one.
    bool Claim(const std::string& sceneName);

    std::function<void(const std::string&)> broadcast_;
    bool loadRequested_ = false;
};
