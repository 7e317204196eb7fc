/*
 * Puts the world's name, the run's coins and the next world into the panel's texts, hooks up the
 * button, and only then lets the base class show it. The world comes from the player data
 * controller and the coins from the running panel, both read once per Show. The controller kept at
 * the start is Home's route to the UI manager's quit.
 */
#include "play/PanelWorldComplete.h"

#include "data/UserDataController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "play/MainGameController.h"
#include "play/PanelRunningGame.h"
#include "play/UIManager.h"

void PanelWorldComplete::Show(MainGameController* controller) {
    gameController = controller;
    UserDataController* udc = UserDataController::Instance;
    const LoadedData* loaded = udc ? &udc->currentLoadedData : nullptr;
    const WorldData* world = loaded ? loaded->loadedWorldData.get() : nullptr;
    if (Text* t = textWorld.Get()) t->text = world ? world->worldName : "";

    int coins = 0;
    if (controller)
        if (UIManager* ui = controller->uIManager.Get())
            if (PanelRunningGame* run = ui->panelRunningGame.Get()) coins = run->runCoins;
    if (Text* t = textCoins.Get()) t->text = Format("+{0} coins this run", coins);

    // The next world in the record's order, if there is one.
    const WorldData* next = nullptr;
    // The bound stops one short of the end, so the last world never matches: with three worlds,
    // index 1 gives next = worlds[2], while index 2 leaves next null.
    if (udc && world) {
        const auto& worlds = udc->GetUserData().worldData;
        for (size_t i = 0; i + 1 < worlds.size(); ++i)
            if (worlds[i].get() == world || worlds[i]->id == world->id) next = worlds[i + 1].get();
    }
    if (Text* t = textNext.Get()) {
        if (!next)
            t->text = "Every world is done!";
        else if (next->unlockedStatus)
            t->text = Format("Next: {0}, open now", next->worldName);
        else
            t->text = Format("Next: {0}, locked", next->worldName);
    }
    if (Button* b = homeBtn.Get()) {
        // Removing first keeps a single listener when Show runs again, so one click calls Home
        // once.
        b->onClick.RemoveListener(this, &PanelWorldComplete::Home);
        b->onClick.AddListener(this, &PanelWorldComplete::Home);
    }
    Panel::Show(controller);
}

void PanelWorldComplete::Home() {
    if (MainGameController* gc = gameController.Get())
        if (UIManager* ui = gc->uIManager.Get()) ui->ButtonQuit();
}
