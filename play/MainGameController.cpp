/*
 * Wires up the play scene and drives it frame by frame. Start builds the states around one shared
 * machine and enters the first, whose Enter calls back into Init to collect the references that
 * later states read from this controller. Update then only passes frames on, and RunnerContext
 * bundles the scene's parts for the runner.
 */
#include "play/MainGameController.h"

#include "ads/GoogleMobileAdManager.h"
#include "audio/SoundManager.h"
#include "data/UserDataController.h"
#include "levels/LevelController.h"
#include "levels/LevelGeneratorReborn.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "play/EndGameState.h"
#include "play/GameRunningState.h"
#include "play/GenerateLevelState.h"
#include "play/InitState.h"
#include "play/InputManager.h"
#include "play/ReviveState.h"
#include "play/TutorState.h"
#include "play/UIAnimation.h"
#include "play/UIManager.h"
#include "play/WaitForStartState.h"
#include "runner/ActionsController.h"
#include "runner/CameraManager.h"
#include "runner/CoinTheme.h"
#include "runner/PlayerManager.h"

// Only the base part is copied, so the component references also start empty until Init looks them
// up.
MainGameController::MainGameController(const MainGameController& other)
    : Cloneable<MainGameController>(other) {}

MainGameController::~MainGameController() = default;

void MainGameController::Start() {
    gameStateMachine = std::make_unique<GameStateMachine>();
    GameStateMachine* m = gameStateMachine.get();
    generateLevelState = std::make_unique<GenerateLevelState>(this, m);
    initState = std::make_unique<InitState>(this, m);
    tutorState = std::make_unique<TutorState>(this, m);
    waitForStarState = std::make_unique<WaitForStartState>(this, m);
    runningState = std::make_unique<GameRunningState>(this, m);
    endGameState = std::make_unique<EndGameState>(this, m);
    reviveState = std::make_unique<ReviveState>(this, m);
    // Has to come last: entering the first state calls Init on this controller and may run on into
    // the other states, so they must all exist by now.
    gameStateMachine->Init(generateLevelState.get());
}

void MainGameController::Update() {
    if (!gameStateMachine) return;
    gameStateMachine->UpdateInput();
    // Goes to the state that is current after input: a start tap switches to runningState above,
    // so the runner already moves in that same frame.
    gameStateMachine->UpdateLogic();
}

void MainGameController::Init() {
    // Must precede the player data owner's Init, which is given scoredEvent from this new set.
    MakeEvents();
    userDataController = UserDataController::Instance;
    if (UserDataController* udc = userDataController.Get()) udc->Init(this, eventManager->scoredEvent);
    GameObject* root = gameObject();
    cameraManager = root->GetComponent<CameraManager>();
    actionsController = root->GetComponent<ActionsController>();
    levelController = root->GetComponent<LevelController>();
    uIManager = root->GetComponent<UIManager>();
    playerManager = root->GetComponent<PlayerManager>();
    uIAnimation = root->GetComponent<IUIAnimation>();
    inputManager = root->GetComponent<InputManager>();
    coinTheme = root->GetComponent<CoinTheme>();
    levelGeneratorReborn = root->GetComponent<LevelGeneratorReborn>();
    currentState = State::PAUSE;
    sceneNavigation = std::make_unique<SceneNavigation>(this);
    soundManager = Engine::FindObjectOfType<SoundManager>(true);
    adManager = Engine::FindObjectOfType<GoogleMobileAdManager>(true);
}

void MainGameController::MakeEvents() {
    eventManager = std::make_unique<EventManager>();
    eventManager->startedEvent.AddListener(this, [this] { currentState = State::START; });
}

RunContext MainGameController::RunnerContext(MainGameController* controller) {
    if (!controller) return {};
    // The reload callback keeps this handle and looks it up when called, so it does nothing once
    // the controller is gone.
    Ref<MainGameController> self(controller);
    // The event set goes out as a raw pointer, null before Init and valid only until MakeEvents
    // replaces the set.
    return RunContext{controller, controller->eventManager.get(), controller->actionsController,
                      controller->cameraManager, controller->coinTheme, [self] {
                          MainGameController* c = self.Get();
                          if (c && c->sceneNavigation) c->sceneNavigation->ReloadScene();
                      }};
}
