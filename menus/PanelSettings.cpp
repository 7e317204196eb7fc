/*
 * Runs the sound and music switches of the settings pop-up. Show looks up the record's controller
 * and the two switch views, then sets the views from the stored flags. A tap goes through
 * FlipAndSave, and the value it returns drives both the switch and the sound manager, so the two
 * agree with the record even after a failed save. Closing gives the screen back to the navigator's
 * current panel.
 */
#include "menus/PanelSettings.h"

#include <exception>

#include "audio/SoundManager.h"
#include "data/UserDataController.h"
#include "menus/MainUIManager.h"
#include "menus/NavigateController.h"
#include "menus/ToggleStatus.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/Toast.h"
#include "platform/ui/Button.h"

namespace {
// Removes only the owner's own handler before adding it again, so repeated showings do not stack
// it and listeners bound by others, such as a click sound, stay.
template <class T>
void Rebind(const Ref<Button>& button, T* owner, void (T::*fn)()) {
    if (Button* b = button.Get()) {
        b->onClick.RemoveListener(owner, fn);
        b->onClick.AddListener(owner, fn);
    }
}
ToggleStatus* StatusOn(const Ref<Button>& button) {
    Button* b = button.Get();
    return b ? b->gameObject()->GetComponent<ToggleStatus>() : nullptr;
}

/// Flips one switch of the record through `flip`, which saves it. A save that fails puts the
/// stored value back, so the switch and the sound never show a value that was not saved.
/// Returns the value the record holds afterwards.
bool FlipAndSave(UserDataController& udc, bool UserData::*flag, void (UserDataController::*flip)(), const char* what) {
    const bool before = udc.GetUserData().*flag;
    try {
        (udc.*flip)();
    } catch (const std::exception& e) {
        // Example: sound is on, the flip turns it off and the save throws. The value kept from
        // before is true, so the flag returns to true and the caller gets true.
        udc.GetUserData().*flag = before;
        Log::Info(Format("could not save the {0} switch: {1}", what, e.what()));
        Toast::Show(PanelMainUI::COULD_NOT_SAVE);
    }
    return udc.GetUserData().*flag;
}
}  // namespace

void PanelSettings::Show(MainUIManager* ui) {
    PanelMainUI::Show(ui);
    uIManager = ui;
    userDataController = ui ? ui->userDataController.Get() : nullptr;
    Rebind(soundToggle, this, &PanelSettings::OnSoundToggle);
    Rebind(musicToggle, this, &PanelSettings::OnMusicToggle);
    Rebind(closeBtn, this, &PanelSettings::OnCloseBtn);
    musicToggleStatus = StatusOn(musicToggle);
    soundToggleStatus = StatusOn(soundToggle);
    if (UserDataController* udc = userDataController.Get()) {
        if (ToggleStatus* t = musicToggleStatus.Get()) t->UpdateStatus(udc->GetUserData().musicActive);
        if (ToggleStatus* t = soundToggleStatus.Get()) t->UpdateStatus(udc->GetUserData().soundActive);
    }
}

void PanelSettings::OnSoundToggle() {
    UserDataController* udc = userDataController.Get();
    // Without a record there is nothing to flip, so the switch and the sound stay as they are.
    if (!udc) return;
    bool on = FlipAndSave(*udc, &UserData::soundActive, &UserDataController::SetSoundStatus, "sound");
    if (ToggleStatus* t = soundToggleStatus.Get()) t->UpdateStatus(on);
    if (MainUIManager* ui = uIManager.Get())
        if (SoundManager* s = ui->soundManager.Get()) s->SetSoundStatus(on);
    Log::Info(Format("sound status {0}", on));
}

void PanelSettings::OnMusicToggle() {
    UserDataController* udc = userDataController.Get();
    if (!udc) return;
    bool on = FlipAndSave(*udc, &UserData::musicActive, &UserDataController::SetMusicStatus, "music");
    if (ToggleStatus* t = musicToggleStatus.Get()) t->UpdateStatus(on);
    if (MainUIManager* ui = uIManager.Get())
        if (SoundManager* s = ui->soundManager.Get()) s->SetMusicStatus(on);
    Log::Info(Format("music status {0}", on));
}

void PanelSettings::OnCloseBtn() {
    // Hide only starts the fade-out, so the panel below fades in during the same half second.
    Hide();
    if (MainUIManager* ui = uIManager.Get())
        if (NavigateController* nav = ui->navigateController.Get()) nav->ActiveLastPanel();
}
