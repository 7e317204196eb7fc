#include "menus/PanelSettings.h"

#include "audio/SoundManager.h"
#include "data/UserDataController.h"
#include "menus/MainUIManager.h"
#include "menus/NavigateController.h"
#include "menus/ToggleStatus.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

namespace {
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
    if (!udc) return;
    udc->SetSoundStatus();
    bool on = udc->GetUserData().soundActive;
    if (ToggleStatus* t = soundToggleStatus.Get()) t->UpdateStatus(on);
    if (MainUIManager* ui = uIManager.Get())
        if (SoundManager* s = ui->soundManager.Get()) s->SetSoundStatus(on);
    Log::Info(Format("sound status {0}", on));
}

void PanelSettings::OnMusicToggle() {
    UserDataController* udc = userDataController.Get();
    if (!udc) return;
    udc->SetMusicStatus();
    bool on = udc->GetUserData().musicActive;
    if (ToggleStatus* t = musicToggleStatus.Get()) t->UpdateStatus(on);
    if (MainUIManager* ui = uIManager.Get())
        if (SoundManager* s = ui->soundManager.Get()) s->SetMusicStatus(on);
    Log::Info(Format("music status {0}", on));
}

void PanelSettings::OnCloseBtn() {
    Hide();
    if (MainUIManager* ui = uIManager.Get())
        if (NavigateController* nav = ui->navigateController.Get()) nav->ActiveLastPanel();
}
