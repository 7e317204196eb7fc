#pragma once
// The play scene's root controller. When the scene starts it builds the scene navigation, the
// state machine and the seven states and enters GenerateLevelState; each frame it hands the frame
// to the current state (input first, then logic; the back key before either, and then that
// frame's input is the back key's alone). It owns the machine, the states, the events, the scene
// navigation and the tutorial; the other references are components on the same root object, or
// the long-lived managers it only borrows.
#include <cstdint>
#include <memory>

#include "levels/LevelHost.h"
#include "platform/core/Component.h"
#include "play/GameState.h"
#include "play/GameStateMachine.h"
#include "runner/RunContext.h"

class ActionsController;
class CameraManager;
class CoinTheme;
class EventManager;
class GoogleMobileAdManager;
class IUIAnimation;
class InputManager;
class LevelController;
class LevelGeneratorReborn;
class PlayerManager;
class SceneNavigation;
class SoundManager;
struct SoundCues;
class TutorialManagement;
class UIManager;
class UserDataController;

class MainGameController : public Cloneable<MainGameController, LevelHost> {
public:
    static constexpr const char* LEVEL_KEY = "levelKey";

    MainGameController();
    /// A copy starts without a machine, states or events (they are built when it starts).
    MainGameController(const MainGameController& other);
    ~MainGameController() override;

    Ref<CameraManager> cameraManager;
    Ref<LevelController> levelController;
    Ref<LevelGeneratorReborn> levelGeneratorReborn;
    Ref<UserDataController> userDataController;
    Ref<UIManager> uIManager;
    std::unique_ptr<GameStateMachine> gameStateMachine;
    std::unique_ptr<GameState> initState;
    std::unique_ptr<GameState> tutorState;
    std::unique_ptr<GameState> waitForStarState;  ///< the WaitForStartState: before the first tap
    std::unique_ptr<GameState> runningState;
    std::unique_ptr<GameState> endGameState;
    std::unique_ptr<GameState> generateLevelState;
    std::unique_ptr<GameState> reviveState;
    Ref<IUIAnimation> uIAnimation;
    Ref<ActionsController> actionsController;
    std::unique_ptr<TutorialManagement> tutorialManagement;  ///< created by InitState
    std::unique_ptr<EventManager> eventManager;
    Ref<InputManager> inputManager;
    Ref<CoinTheme> coinTheme;
    std::unique_ptr<SceneNavigation> sceneNavigation;  ///< made in Start, so always there after it
    Ref<SoundManager> soundManager;
    Ref<GoogleMobileAdManager> adManager;
    Ref<PlayerManager> playerManager;

    /// Builds the scene navigation, the machine and the states and enters GenerateLevelState. When no level file has
    /// to be generated the chain runs through InitState to WaitForStartState (or TutorState)
    /// before this returns.
    void Start() override;
    /// The back key (Back), or else the current state's UpdateInput; then its UpdateLogic.
    void Update() override;
    /// The back key: a panel over the run that takes it (UIManager::Back), else the current
    /// state's Back.
    void Back();
    /// Pauses the run (the pause panel).
    void Pause();

    /// Gathers the references: events, the player data owner (Init), the sibling components and
    /// the long-lived sound and ad managers. Called by GenerateLevelState.
    void Init();
    /// A fresh event set (Init makes one).
    void MakeEvents();
    /// What the sound manager plays to in this scene: the run's events and the scene-load event.
    SoundCues SoundCuesOfScene();

    // --- what the level code asks of the play scene (LevelHost) ---
    /// What the runner and the coins are handed: this scene's events, queue, camera and theme.
    RunContext RunnerContext() override;
    SoundManager* Sound() const override;
    UserDataController* PlayerData() const override;
    LevelController* Levels() const override;
    LevelGeneratorReborn* Generator() const override;
    CoinTheme* Theme() const override;
    void LoadMainScreen() override;
    void ReloadScene() override;
    /// The machine changes to the end state.
    void GameOver() override;
    /// The machine changes to the init state.
    void LevelsReady() override;
    void RefreshLevelText() override;
    /// Shows the running panel with its loading tooltip.
    void ShowLoadingTooltip() override;
    void LoadingPercent(int64_t percent) override;
    void HideLoadingTooltip() override;
    /// Raises the world-complete event.
    void WorldComplete() override;
};
