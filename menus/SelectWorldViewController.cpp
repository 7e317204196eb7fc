/*
 * Builds the list of world cells and opens the level map for the world that is tapped. Start
 * publishes the list through Instance, which the cells use to call OpenWorld. BuildCells needs the
 * user data, the holder and the injected factory; while no cell exists, Update tries again each
 * frame, so any of these may arrive late.
 */
#include "menus/SelectWorldViewController.h"

#include "data/UserData.h"
#include "data/UserDataController.h"
#include "menus/MainUIManager.h"
#include "menus/NavigateController.h"
#include "menus/PanelMainUI.h"
#include "menus/SelectMapViewController.h"
#include "menus/WorldCellView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

SelectWorldViewController* SelectWorldViewController::Instance = nullptr;

void SelectWorldViewController::Construct(WorldCellViewFactory* factory) { reuseWorldCell = factory; }

void SelectWorldViewController::Start() {
    Instance = this;
    // Keeps Update from building cells before Start has run.
    started_ = true;
    BuildCells();
    if (Button* b = settingBtn.Get()) {
        b->onClick.RemoveListener(this, &SelectWorldViewController::OnSettingBtn);
        b->onClick.AddListener(this, &SelectWorldViewController::OnSettingBtn);
    }
}

void SelectWorldViewController::Update() {
    // A new player's worlds are read from the shipped files a frame or more after the screen
    // opens: a list shown before then gets its cells when they arrive.
    if (started_ && builtCells_ == 0) BuildCells();
}

void SelectWorldViewController::OnDestroy() {
    // Another list may have put itself in Instance since; only the list still registered there
    // clears it.
    if (Instance == this) Instance = nullptr;
}

void SelectWorldViewController::BuildCells() {
    UserDataController* udc = UserDataController::Instance;
    GameObject* holder = worldHolder.Get();
    if (!udc || !holder || !reuseWorldCell) return;
    const auto& worlds = udc->GetUserData().worldData;
    // Resumes after the cells already made, so a repeated call adds no duplicates: with 5 worlds
    // and 5 cells the loop does not run.
    for (size_t i = size_t(builtCells_); i < worlds.size(); ++i) {
        WorldCellView* cell = reuseWorldCell->Create();
        if (!cell) continue;
        GameObject* go = cell->gameObject();
        go->SetParent(holder, false);
        go->localScale = {1, 1, 1};
        go->name = Format("WorldCell_{0}", worlds[i]->id);
        // The cell gets the record's own shared pointer, so it sees later changes to the world
        // without a copy to keep in step.
        cell->SetWorldData(worlds[i]);
        ++builtCells_;
    }
}

void SelectWorldViewController::OpenWorld(int worldID) {
    UserDataController* udc = UserDataController::Instance;
    if (!udc) return;
    std::shared_ptr<WorldData> world = udc->GetWorldDataBy(worldID);
    // An id without a record leaves the map and the panel on screen unchanged.
    if (!world) return;
    Log::Info(Format("load world data: {0}", DumpJson(ToJson(*world))));
    NavigateController* nav = NavigateController::Instance;
    if (!nav) return;
    if (GameObject* mapPanel = nav->GetViewByName("Panel_SelectMap")) {
        if (auto* map = mapPanel->GetComponent<SelectMapViewController>()) {
            // The world must be set before UpdateUI, which reads it, and both come before Present
            // so that the map slides in already showing this world.
            map->worldData = world;
            map->UpdateUI();
        }
    }
    nav->Present("Panel_SelectMap", [] { Log::Info("level map shown"); });
}

void SelectWorldViewController::ButtonMainTitle() {
    if (NavigateController* nav = NavigateController::Instance)
        nav->Present("Panel_MainTitle", [] { Log::Info("back to main title"); });
}

void SelectWorldViewController::OnSettingBtn() {
    MainUIManager* ui = uIManager.Get();
    if (!ui) return;
    if (PanelMainUI* settings = ui->panelSettings.Get()) settings->Show(ui);
    if (NavigateController* nav = ui->navigateController.Get()) nav->ClearActivePanel();
}
