#pragma once
// The settings pop-up: the sound effects and music switches and a close button. Each tap flips
// the player record's flag, saves it, moves the switch and tells the sound manager.
#include "menus/PanelMainUI.h"
#include "platform/core/Object.h"

class Button;
class ToggleStatus;
class UserDataController;

class PanelSettings : public Cloneable<PanelSettings, PanelMainUI> {
public:
    Ref<Button> soundToggle;
    Ref<Button> musicToggle;
    Ref<Button> closeBtn;
    Ref<ToggleStatus> musicToggleStatus;  ///< found on musicToggle's object by Show
    Ref<ToggleStatus> soundToggleStatus;  ///< found on soundToggle's object by Show
    Ref<MainUIManager> uIManager;
    Ref<UserDataController> userDataController;

    using PanelMainUI::Show;
    /// Fades in, binds the three buttons (replacing earlier bindings, so a tap flips once however
    /// often the panel was shown) and sets both switches from the record.
    void Show(MainUIManager* uIManager) override;
    void OnSoundToggle();
    void OnMusicToggle();
    /// Closes the panel and brings the world list back.
    void OnCloseBtn();
    void OnBackKey() override { OnCloseBtn(); }
};
