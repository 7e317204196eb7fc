/*
 * Shows one world's levels a page at a time and starts play from them. The caller sets worldData
 * and then calls UpdateUI, which fills the header and has CalculatePageNumber pick and refill the
 * current page. Navigate builds a neighbouring page beside the current one, slides both, and swaps
 * currentView when the slide ends; isScrolling blocks another turn until then. Page numbers count
 * from 0 and level numbers from 1, so page p starts at level p * 12 + 1.
 */
#include "menus/SelectMapViewController.h"

#include <algorithm>
#include <climits>

#include "data/UserData.h"
#include "data/UserDataController.h"
#include "menus/CustomUISlider.h"
#include "menus/LevelProgressViewController.h"
#include "menus/MainUIManager.h"
#include "menus/NavigateController.h"
#include "menus/PanelMainUI.h"
#include "menus/ResuseSelectLevelView.h"
#include "menus/WorldProgress.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

void SelectMapViewController::Start() {
    if (Button* b = buttonSelectCharacter.Get()) {
        // Removing the listener first keeps it bound once, so one tap opens the character pop-up
        // once even if Start runs again.
        b->onClick.RemoveListener(this, &SelectMapViewController::OnBtnSelectCharacter);
        b->onClick.AddListener(this, &SelectMapViewController::OnBtnSelectCharacter);
    }
}

void SelectMapViewController::UpdateUI() {
    // Without a world there is nothing to show, so the header and page stay as they are.
    if (!worldData) return;
    if (LevelProgressViewController* header = levelProgressView.Get()) {
        if (Text* name = header->txt_Info.Get()) name->text = Format("{0}", worldData->worldName);
        // A completed world is one past its last level: the header stops at the last one.
        const int shown = world_progress::ShownLevel(*worldData);
        if (CustomUISlider* bar = header->sliderProgress.Get()) bar->SetRange(shown, worldData->levelCount);
        if (Text* number = header->txt_currentProgress.Get()) number->text = Format("{0}", shown);
    }
    CalculatePageNumber();
}

void SelectMapViewController::CalculatePageNumber() {
    if (!worldData) return;
    // The page of the level shown (the last one once the world is completed); the looks still
    // follow the world's own progress, so a completed world's last level is won.
    const int progress = worldData->progress;
    // Taking 1 off before dividing keeps a page's last level on that page: level 12 gives 11 / 12
    // = 0, level 13 gives 12 / 12 = 1. In a completed world of 24 levels progress is 25 but the
    // level shown is 24, so this gives page 1, levels 13 to 24.
    currentPageNumber = (world_progress::ShownLevel(*worldData) - 1) / LEVELS_PER_PAGE;
    ResuseSelectLevelView* view = currentView.Get();
    if (!view) return;
    // InitializePanel reads these three fields while it makes the buttons, so they must be set
    // before the call.
    view->startRange = currentPageNumber * LEVELS_PER_PAGE + 1;
    view->currentProgress = progress;
    view->levelCount = worldData->levelCount;
    view->InitializePanel(uIManager.Get());
}

ResuseSelectLevelView* SelectMapViewController::CreateNewLevelPage(int direct) {
    ResuseSelectLevelView* templ = resuseSelectLevelView.Get();
    if (!templ) return nullptr;
    GameObject* go = GameObject::Clone(*templ->gameObject(), gameObject());
    go->name = "LevelPage";
    // The page is a child of this panel, so the offset is relative to it: direct 1 puts it at x =
    // 1000, direct -1 at x = -1000.
    go->localPosition = {PAGE_DISTANCE * float(direct), 0, 0};
    go->SetActive(true);
    return go->GetComponent<ResuseSelectLevelView>();
}

void SelectMapViewController::Navigate(int direct, float speed) {
    if (isScrolling) return;
    // No page before the first one, and none after the one that holds the world's last level.
    const int lastPage =
        worldData && worldData->levelCount > 0 ? (worldData->levelCount - 1) / LEVELS_PER_PAGE : INT_MAX;
    // With 30 levels the last page is 29 / 12 = 2, so a turn right from page 2 gives target 3 and
    // is refused. A level count of 0 sets no upper limit.
    const int target = currentPageNumber + direct;
    if (target < 0 || target > lastPage) {
        // Leaves a page number that is in range alone and pulls back one that lies outside the
        // current world's pages.
        currentPageNumber = std::clamp(currentPageNumber, 0, lastPage);
        return;
    }
    isScrolling = true;
    currentPageNumber = target;
    ResuseSelectLevelView* page = CreateNewLevelPage(direct);
    ResuseSelectLevelView* current = currentView.Get();
    // A turn that cannot be completed is undone in full: the page number goes back, the scroll
    // lock is released so later taps still work, and the unused page is destroyed.
    if (!page || !current || !worldData) {
        currentPageNumber -= direct;
        isScrolling = false;
        if (page) GameObject::Destroy(page->gameObject());
        return;
    }
    page->startRange = currentPageNumber * LEVELS_PER_PAGE + 1;
    page->currentProgress = worldData->progress;
    page->levelCount = worldData->levelCount;
    page->InitializePanel(uIManager.Get());

    // The tweens outlive this call, so they hold Refs and test them on each use instead of keeping
    // raw pointers to objects that may be destroyed during the slide.
    Ref<GameObject> outgoing(current->gameObject()), incoming(page->gameObject());
    Ref<SelectMapViewController> self(this);
    Ref<ResuseSelectLevelView> pageRef(page);
    const float distance = PAGE_DISTANCE * float(direct);
    // Builds the per-step setter for one page: x follows the tween, y is kept and z is set to 0.
    auto follow = [](const Ref<GameObject>& target) {
        return [target](float x) {
            if (GameObject* go = target.Get()) go->localPosition = {x, go->localPosition.y, 0};
        };
    };
    // The old page leaves on the side opposite the new one. For direct 1 it goes to x = -1000
    // while the new page comes from 1000 to 0; speed is the duration in seconds, the same for
    // both.
    Tween::Value(this, outgoing->localPosition.x, -distance, speed, follow(outgoing))
        .SetEase(Ease::OutSine)
        .OnComplete([outgoing] {
            if (GameObject* go = outgoing.Get()) GameObject::Destroy(go);
        });
    Tween::Value(this, distance, 0.0f, speed, follow(incoming))
        .SetEase(Ease::OutSine)
        .OnComplete([self, outgoing, pageRef] {
            // Repeats the other tween's clean-up, so removing the old page does not depend on
            // which of the two completes first.
            if (GameObject* go = outgoing.Get()) GameObject::Destroy(go);
            SelectMapViewController* map = self.Get();
            if (!map) return;
            // The new page becomes current only once it is in place; releasing the lock after that
            // means the next turn slides this page out, not the old one.
            map->currentView = pageRef;
            map->isScrolling = false;
        });
}

void SelectMapViewController::ButtonNavigateRight() { Navigate(1, PAGE_SECONDS); }

void SelectMapViewController::ButtonNavigateLeft() { Navigate(-1, PAGE_SECONDS); }

void SelectMapViewController::ButtonPlay() {
    MainUIManager* ui = uIManager.Get();
    if (!ui) return;
    UserDataController* udc = ui->userDataController.Get();
    if (!udc || !ui->sceneNavigation) return;
    // A play scene already on its way (a level tapped during the music's fade) keeps its level.
    if (ui->sceneNavigation->LoadRequested()) {
        Log::Info("play ignored: a scene load is under way");
        return;
    }
    // This must come before the cap below, which adjusts the level held in currentLoadedData.
    udc->SetProgressToLoaded();
    // Once every level of the world is won, progress is one past the last level, which does not
    // exist: the play button replays the last one instead.
    LoadedData& loaded = udc->currentLoadedData;
    // In a world of 30 levels a loaded level of 31 becomes 30. A level count of 0 means no known
    // last level, so nothing is capped.
    if (loaded.loadedWorldData && loaded.loadedWorldData->levelCount > 0 &&
        loaded.loadedLevel > loaded.loadedWorldData->levelCount)
        loaded.loadedLevel = loaded.loadedWorldData->levelCount;
    ui->sceneNavigation->LoadScene(ui->sceneNavigation->mainPlaySceneName);
}

void SelectMapViewController::ButtonHome() {
    if (NavigateController* nav = NavigateController::Instance) nav->Present("Panel_SelectWorld", [] {});
}

void SelectMapViewController::OnBtnSelectCharacter() {
    MainUIManager* ui = uIManager.Get();
    if (!ui) return;
    // Show is virtual, so the pop-up's own override runs even though the call goes through the
    // base type.
    if (PanelMainUI* panel = ui->panelCharacterSelect.Get()) panel->Show(ui);
    if (NavigateController* nav = ui->navigateController.Get()) nav->ClearActivePanel();
}
