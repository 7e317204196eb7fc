#pragma once
// The tutorial's four steps and what screen taps and accept clicks do with them. A plain object
// created by InitState for each play scene and owned by the controller.
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Task.h"
#include "play/TutorPart.h"

class MainGameController;
class PlayerMovement;
class Tooltip;
class UserDataController;

class TutorialManagement {
public:
    explicit TutorialManagement(MainGameController* gameController);

    std::vector<TutorPart> tutorList;  ///< steps still to come; the first is the one shown
    Ref<PlayerMovement> playerMovement;
    Ref<Tooltip> tooltip;
    Ref<MainGameController> gameController;
    bool canTapNextTutor = true;
    Ref<UserDataController> userDataController;

    /// Logs "show next tutor", shows the first step and freezes the game (time scale 0).
    void ShowNextTutor();
    /// Drops the first step.
    void RemoveTutor();
    /// Runs the first step's action unless taps are blocked.
    void DoTutorAction();
    bool GetTutorStatus() const;
    /// Records the tutorial as completed and saves the player record.
    void SetUserCompleteTutor();

private:
    void StartAction();
    void MoveAction();
    void OnResume();
    void OnFinish();
    void StartAdvance();
    /// An advance has been started and has not shown its message yet.
    bool advancePending_ = false;
    /// Waits one second of game time, then the next step. Runs on the scene.
    static Task Advance(Ref<MainGameController> gameController);
};
