#include "play/Autoplay.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "play/GameStateMachine.h"
#include "play/GameStates.h"
#include "play/MainGameController.h"
#include "play/PanelWorldComplete.h"
#include "play/SceneNames.h"
#include "play/TutorState.h"
#include "play/TutorialManagement.h"
#include "play/UIManager.h"
#include "runner/Actions.h"
#include "runner/ActionsController.h"
#include "runner/Heading.h"
#include "runner/PlayerManager.h"
#include "runner/PlayerMovement.h"

namespace {
// Where screen taps land, on the 1080x1920 reference: above the tutorial's bubble and below the
// counters, over the track.
constexpr Vec2 SCREEN_TAP{540, 420};
// A message is read for this long (real time) after it has faded in before it is accepted.
constexpr double READ_SECONDS = 0.4;
// The world's celebration is read this long (real time) after it has faded in.
constexpr double CELEBRATION_SECONDS = 1.5;
// The runner waits this long on the start point before the start tap.
constexpr double START_DELAY = 0.5;
// An indicator further than this from the runner's line is not the move at hand.
constexpr float LINE_TOLERANCE = 1.5f;

constexpr size_t TUTOR_STEPS = 4;
constexpr size_t MOVE_STEP = 2;  // the third step's action performs moves
}  // namespace

float Autoplay::DistanceAhead(Vec3 runner, int headingDegrees, Vec3 target) {
    Vec3 dir = PlayerMovement::Direction(headingDegrees);
    Vec3 d = target - runner;
    return d.x * dir.x + d.y * dir.y;
}

void Autoplay::TapAt(Vec2 screen) {
    Input::FeedPointerDown(screen);
    Input::FeedPointerUp(screen);
}

void Autoplay::TapScreen() { TapAt(Canvas::ReferenceToScreen(SCREEN_TAP)); }

void Autoplay::BeforeFrame() {
    Scene* scene = SceneManager::ActiveScene();
    if (!scene || scene->name() != scenes::MAIN_PLAY) return;
    if (scene->serial() != sceneSerial_) {
        sceneSerial_ = scene->serial();
        tooltipSeenAt_ = -1;
        stateSeenAt_ = -1;
        celebrationSeenAt_ = -1;
        lastState_ = nullptr;
    }
    if (gaveUp_ || EventSystem::ModalActive()) return;
    // Looked up once per scene, not by a walk of every object each frame.
    MainGameController* gc = controller_.Get();
    if (!gc) controller_ = gc = Engine::FindObjectOfType<MainGameController>();
    if (!gc || !gc->gameStateMachine) return;
    GameState* state = gc->gameStateMachine->currentState;
    if (state != lastState_) {
        lastState_ = state;
        stateSeenAt_ = Time::unscaledTime();
    }

    if (CloseCelebration(*gc)) return;
    if (state == gc->tutorState.get()) {
        if (Dismiss(*gc)) return;
        auto* tutor = static_cast<TutorState*>(state);
        TutorialManagement* tm = gc->tutorialManagement.get();
        if (!tutor->started) {
            TapScreen();  // the start step's action
            return;
        }
        // Moves only once the step that performs them is the one in force.
        if (tm && tm->tutorList.size() == TUTOR_STEPS - MOVE_STEP && tm->canTapNextTutor) Move(*gc);
        return;
    }
    if (state == gc->waitForStarState.get()) {
        if (Time::unscaledTime() - stateSeenAt_ >= START_DELAY) TapScreen();
        return;
    }
    if (state == gc->runningState.get()) {
        Move(*gc);
        return;
    }
    if (state == gc->reviveState.get()) {
        TapScreen();
        return;
    }
}

bool Autoplay::Dismiss(MainGameController& gc) {
    UIManager* ui = gc.uIManager.Get();
    PanelRunningGame* panel = ui ? ui->panelRunningGame.Get() : nullptr;
    Tooltip* tip = panel ? panel->tooltip.Get() : nullptr;
    if (!tip || !tip->gameObject()->activeInHierarchy()) {
        tooltipSeenAt_ = -1;
        return false;
    }
    Button* accept = tip->AcceptBtn();
    if (!accept || !accept->IsInteractable()) {
        // Fading out after an accept: the message is gone for the player.
        tooltipSeenAt_ = -1;
        return false;
    }
    auto* group = tip->gameObject()->GetComponent<CanvasGroup>();
    if (group && group->alpha < 1) return true;  // still fading in: wait
    if (tooltipSeenAt_ < 0) tooltipSeenAt_ = Time::unscaledTime();
    if (Time::unscaledTime() - tooltipSeenAt_ < READ_SECONDS) return true;
    auto* rect = accept->gameObject()->GetComponent<RectTransform>();
    if (rect) TapAt(rect->ScreenCenter());
    tooltipSeenAt_ = -1;
    return true;
}

bool Autoplay::CloseCelebration(MainGameController& gc) {
    UIManager* ui = gc.uIManager.Get();
    PanelWorldComplete* done = ui ? ui->panelWorldComplete.Get() : nullptr;
    if (!done || !done->gameObject()->activeInHierarchy()) {
        celebrationSeenAt_ = -1;
        return false;
    }
    auto* group = done->gameObject()->GetComponent<CanvasGroup>();
    if (group && group->alpha < 1) return true;  // still fading in: wait
    if (celebrationSeenAt_ < 0) celebrationSeenAt_ = Time::unscaledTime();
    if (!closesCelebration_ || Time::unscaledTime() - celebrationSeenAt_ < CELEBRATION_SECONDS) return true;
    Button* home = done->homeBtn.Get();
    if (auto* rect = home ? home->gameObject()->GetComponent<RectTransform>() : nullptr) TapAt(rect->ScreenCenter());
    celebrationSeenAt_ = -1;
    return true;
}

bool Autoplay::Move(MainGameController& gc) {
    PlayerManager* pm = gc.playerManager.Get();
    PlayerMovement* movement = pm ? pm->movement.Get() : nullptr;
    ActionsController* queue = gc.actionsController.Get();
    if (!movement || !queue || movement->lastAngle == headings::NOT_SET_OFF) return false;
    Actions* next = queue->GetNextAction();
    if (!next) return false;
    GameObject* runner = movement->gameObject();
    Vec3 p = runner->Position();
    Vec3 target = next->gameObject()->Position();
    Vec3 dir = PlayerMovement::Direction(movement->lastAngle);
    Vec3 d = target - p;
    float across = std::fabs(d.x * -dir.y + d.y * dir.x);
    if (across > LINE_TOLERANCE) return false;
    float ahead = DistanceAhead(p, movement->lastAngle, target);
    // This frame's travel: the runner moves after the frame's input is read, by speed times the
    // (fixed) step at the present time scale. While a snap move runs it does not travel.
    float step = movement->moveId.IsRunning() ? 0.f : movement->speed * Time::unscaledDeltaTime() * Time::timeScale();
    // Tap in the frame that finds the runner nearest the indicator: this one when the next would
    // be further past it than this one is short of it. The turn is taken where the runner stands,
    // so it is off the new stretch's centre line by at most half a frame's travel; tapping in the
    // last frame before passing could be a whole frame's travel early, which at 30 fps from speed
    // 30 on puts a test point beyond the tile's side.
    bool due = ahead < 0 ? ahead > -LINE_TOLERANCE : ahead - step * 0.5f < 0;
    if (!due) return false;
    ++moves_;
    if (moves_ == missMove_) {
        gaveUp_ = true;  // the run is lost here; from now on a script may take over
        return false;
    }
    TapScreen();
    return true;
}
