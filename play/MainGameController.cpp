/*
 * Wires the play scene's parts together and passes requests between them. Start builds the states
 * and enters the first one, whose entry calls Init to create the events and gather the references,
 * so those are empty until then. After that Update drives the current state, while level code
 * calls in through the LevelHost overrides, which turn its requests into state changes, panel
 * calls or events. The panels and managers are reached through weak handles, and a request whose
 * target is missing is dropped.
 */
#include "play/MainGameController.h"

#include "ads/GoogleMobileAdManager.h"
#include "audio/SoundManager.h"
#include "data/UserDataController.h"
#include "levels/LevelController.h"
#include "levels/LevelGeneratorReborn.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "play/EventManager.h"
#include "play/GameStateMachine.h"
#include "play/GameStates.h"
#include "play/InputManager.h"
#include "play/LoadingTooltip.h"
#include "play/PanelPause.h"
#include "play/PanelRunningGame.h"
#include "play/SceneNames.h"
#include "play/SceneNavigation.h"
#include "play/TutorState.h"
#include "play/TutorialManagement.h"
#include "play/UIAnimation.h"
#include "play/UIManager.h"
#include "runner/ActionsController.h"
#include "runner/CameraManager.h"
#include "runner/CoinTheme.h"
#include "runner/PlayerManager.h"

// Passes just the base part on. The owned objects cannot be copied, and the handles start empty
// too, to be filled by the copy's own Init.
MainGameController::MainGameController(const MainGameController& other)
    : Cloneable<MainGameController, LevelHost>(other) {}

// Defined here rather than in the header because the owning pointers need the complete types of
// the events, navigation and tutorial, which the header only forward declares.
MainGameController::MainGameController() = default;
MainGameController::~MainGameController() = default;

void MainGameController::Start() {
    // Made before the first state is entered, because LoadMainScreen and ReloadScene use it
    // without a null check.
    sceneNavigation = std::make_unique<SceneNavigation>(this);
    gameStateMachine = std::make_unique<GameStateMachine>();
    // The states get this plain pointer. The machine is declared before them in the class, so it
    // is destroyed after them.
    GameStateMachine* m = gameStateMachine.get();
    generateLevelState = std::make_unique<GenerateLevelState>(this, m);
    initState = std::make_unique<InitState>(this, m);
    tutorState = std::make_unique<TutorState>(this, m);
    waitForStarState = std::make_unique<WaitForStartState>(this, m);
    runningState = std::make_unique<GameRunningState>(this, m);
    endGameState = std::make_unique<EndGameState>(this, m);
    reviveState = std::make_unique<ReviveState>(this, m);
    // Must stay last: entering the first state can run straight on into later ones, so they all
    // have to exist by now.
    gameStateMachine->Init(generateLevelState.get());
}

void MainGameController::Update() {
    // There is nothing to drive until Start has built the machine.
    if (!gameStateMachine) return;
    if (Input::GetBackDown())
        Back();
    else
        gameStateMachine->UpdateInput();
    // Runs on back-key frames too; such a frame skips just the state's UpdateInput.
    gameStateMachine->UpdateLogic();
}

void MainGameController::Back() {
    // A true result means the UI has used the key, so the state does not see it as well.
    if (UIManager* ui = uIManager.Get(); ui && ui->Back()) return;
    if (GameState* state = gameStateMachine ? gameStateMachine->currentState : nullptr) state->Back();
}

void MainGameController::Pause() {
    if (UIManager* ui = uIManager.Get())
        if (PanelPause* pause = ui->panelPause.Get()) pause->Pause(this);
}

void MainGameController::Init() {
    // Comes first because the player data's Init takes scoredEvent. It replaces any earlier event
    // set, so pointers and listeners tied to the old one do not carry over.
    MakeEvents();
    userDataController = UserDataController::Instance;
    if (UserDataController* udc = userDataController.Get()) udc->Init(this, eventManager->scoredEvent);
    GameObject* root = gameObject();
    cameraManager = root->GetComponent<CameraManager>();
    actionsController = root->GetComponent<ActionsController>();
    levelController = root->GetComponent<LevelController>();
    uIManager = root->GetComponent<UIManager>();
    playerManager = root->GetComponent<PlayerManager>();
    // Looked up by interface, so the controller does not depend on the implementing class.
    uIAnimation = root->GetComponent<IUIAnimation>();
    inputManager = root->GetComponent<InputManager>();
    coinTheme = root->GetComponent<CoinTheme>();
    levelGeneratorReborn = root->GetComponent<LevelGeneratorReborn>();
    // The sound and ad managers are not on the root object, so they are searched for by type.
    soundManager = Engine::FindObjectOfType<SoundManager>(true);
    adManager = Engine::FindObjectOfType<GoogleMobileAdManager>(true);
}

void MainGameController::MakeEvents() { eventManager = std::make_unique<EventManager>(); }

RunContext MainGameController::RunnerContext() {
    // The reload callback holds a weak handle, so calling it after the controller is gone does
    // nothing. The event pointer beside it is plain and valid only as long as this event set.
    Ref<MainGameController> self(this);
    return RunContext{this, eventManager.get(), actionsController, cameraManager, coinTheme, [self] {
                          MainGameController* c = self.Get();
                          if (c) c->ReloadScene();
                      }};
}

SoundManager* MainGameController::Sound() const { return soundManager.Get(); }
UserDataController* MainGameController::PlayerData() const { return userDataController.Get(); }
LevelController* MainGameController::Levels() const { return levelController.Get(); }
LevelGeneratorReborn* MainGameController::Generator() const { return levelGeneratorReborn.Get(); }
CoinTheme* MainGameController::Theme() const { return coinTheme.Get(); }

void MainGameController::LoadMainScreen() { sceneNavigation->LoadScene(scenes::MAIN_SCREEN); }

void MainGameController::ReloadScene() { sceneNavigation->ReloadScene(); }

void MainGameController::GameOver() {
    if (gameStateMachine) gameStateMachine->ChangeState(endGameState);
}

void MainGameController::LevelsReady() {
    // Ignored until Start has built both the machine and the state.
    if (gameStateMachine && initState) gameStateMachine->ChangeState(initState);
}

namespace {
// Shared lookup for the panel requests below; null while the UI owner or its panel is missing, and
// the callers then do nothing.
PanelRunningGame* RunningPanel(const MainGameController& gc) {
    UIManager* ui = gc.uIManager.Get();
    return ui ? ui->panelRunningGame.Get() : nullptr;
}
}  // namespace

void MainGameController::RefreshLevelText() {
    if (PanelRunningGame* panel = RunningPanel(*this)) panel->UpdateLevelText();
}

void MainGameController::ShowLoadingTooltip() {
    if (PanelRunningGame* panel = RunningPanel(*this)) {
        // Show goes first: it records the controller, from which the panel takes the animation
        // component for the tooltip's fade.
        panel->Show(this);
        panel->ShowLoadingTooltip();
    }
}

void MainGameController::LoadingPercent(int64_t percent) {
    if (PanelRunningGame* panel = RunningPanel(*this))
        if (LoadingTooltip* tip = panel->tooltipLoading.Get()) tip->UpdateLoadingPercent(std::to_string(percent));
}

void MainGameController::HideLoadingTooltip() {
    if (PanelRunningGame* panel = RunningPanel(*this))
        if (LoadingTooltip* tip = panel->tooltipLoading.Get()) tip->Hide();
}

void MainGameController::WorldComplete() {
    if (eventManager) eventManager->worldCompleteEvent.Invoke();
}

SoundCues MainGameController::SoundCuesOfScene() {
    SoundCues cues;
    if (EventManager* events = eventManager.get()) {
        // These point into the event set owned here, so they must not be used after it is replaced
        // or destroyed. Without an event set the cues keep their defaults.
        cues.scored = &events->scoredEvent;
        cues.jump = &events->jumpEvent;
        cues.swing = &events->swingEvent;
        cues.sceneLoad = &events->loadSceneEvent;
    }
    return cues;
}
