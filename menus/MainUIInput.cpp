#include "menus/MainUIInput.h"

#include "menus/MainUIManager.h"
#include "menus/NavigateController.h"
#include "menus/PanelMainUI.h"
#include "menus/SelectMapViewController.h"
#include "menus/SelectWorldViewController.h"
#include "platform/ads/MobileAds.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/services/Toast.h"

void MainUIInput::UpdateInput() {
    if (Input::GetBackDown()) {
        MainUIManager* ui = gameObject()->GetComponent<MainUIManager>();
        if (ui && GoBack(*ui)) {
            countDown = 0;
        } else {
            ++backTapCount;
            if (backTapCount >= 2 && countDown > 0) Application::Quit();
            countDown = baseCountDown;
            Toast::Show(backToastText);
        }
    }
    countDown -= Time::deltaTime();
}

bool MainUIInput::GoBack(MainUIManager& ui) {
    // A video on screen, or the play scene on its way, has the press: nothing here moves.
    if (MobileAds::IsShowingFullScreenAd() || (ui.sceneNavigation && ui.sceneNavigation->LoadRequested())) return true;
    // The pop-ups from the top of the drawing order down: a message over a purchase over the
    // character panel; settings stand alone.
    for (const Ref<PanelMainUI>& popup : {ui.panelInfo, ui.panelBuyChar, ui.panelCharacterSelect, ui.panelSettings})
        if (PanelMainUI* panel = popup.Get(); panel && panel->IsOpen()) {
            Log::Info("back: closes " + panel->gameObject()->name);
            panel->OnBackKey();
            return true;
        }
    NavigateController* nav = ui.navigateController.Get();
    GameObject* current = nav ? nav->CurrentPanel() : nullptr;
    if (!current) return false;
    if (auto* map = current->GetComponent<SelectMapViewController>()) {
        Log::Info("back: level map to world list");
        map->ButtonHome();
        return true;
    }
    if (auto* worlds = current->GetComponent<SelectWorldViewController>()) {
        Log::Info("back: world list to title");
        worlds->ButtonMainTitle();
        return true;
    }
    return false;
}
