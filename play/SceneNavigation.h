#pragma once
// Scene loading for the main screen and the play scene. Built for the main screen it knows the
// play scene's name and can ask for the play scene through the screen's scene-load event (the
// sound manager fades the music out first); built for the play scene it only loads scenes.
#include <string>

#include "platform/core/Object.h"

class MainUIManager;
class MainGameController;

class SceneNavigation {
public:
    /// For the main screen: mainPlaySceneName is "MainPlay".
    explicit SceneNavigation(MainUIManager* uIManager);
    /// For the play scene: mainPlaySceneName stays empty.
    explicit SceneNavigation(MainGameController* gameController);

    /// Replaces the current scene with `sceneName` (at the end of the frame).
    void LoadScene(const std::string& sceneName);
    void LoadPlayScene();
    /// Loads the active scene again by its name.
    void ReloadScene();
    /// Raises the main screen's eventSceneLoad with `sceneName`.
    void BroadcastLoadSceneCommand(const std::string& sceneName);

    std::string mainPlaySceneName;
    Ref<MainUIManager> uIManager;
    Ref<MainGameController> gameController;
};
