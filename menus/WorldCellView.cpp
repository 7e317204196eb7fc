/*
 * Shows one world as a list cell and decides what a tap on it does. Init must run before
 * SetWorldData, which uses the screen to find the unlock row and the button to bind the tap. An
 * open world goes to the world list's OpenWorld; a locked one runs the action of its unlock row.
 */
#include "menus/WorldCellView.h"

#include "data/UserData.h"
#include "menus/ButtonSound.h"
#include "menus/MainUIManager.h"
#include "menus/SelectWorldViewController.h"
#include "menus/WorldProgress.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void WorldCellView::Init(MainUIManager* ui) {
    button = gameObject()->GetComponent<Button>();
    uIManager = ui;
    if (auto* sound = gameObject()->GetComponent<ButtonSound>()) sound->Init(ui, button.Get());
}

void WorldCellView::SetWorldData(std::shared_ptr<WorldData> world) {
    worldData = std::move(world);
    MainUIManager* ui = uIManager.Get();
    // Looked up before UpdateUI, which takes a locked world's text from this row.
    worldUnlockData = ui && worldData ? ui->GetWorldUnlockData(worldData->unlockType) : nullptr;
    UpdateUI();
    // The listener captures the cell, not the world, so ClickAction reads whatever worldData holds
    // when the tap comes.
    SetClickAction([this] { ClickAction(); });
}

void WorldCellView::UpdateUI() {
    if (!worldData) return;
    if (Text* name = txtWorldName.Get()) name->text = worldData->worldName;
    if (Text* number = txtWorldNumber.Get()) {
        number->text = Format("{0}", worldData->id);
        number->gameObject()->SetActive(worldData->unlockedStatus);
    }
    if (Image* lock = imgLock.Get()) lock->gameObject()->SetActive(!worldData->unlockedStatus);
    // Other modes get only the name, number and lock; their progress line and tick are left
    // untouched.
    if (worldData->mode != "normal") return;
    Text* progress = txtWorldProgress.Get();
    if (!progress) return;
    // A locked world never shows the tick, whatever its progress says.
    const bool completed = worldData->unlockedStatus && world_progress::IsCompleted(*worldData);
    if (Image* done = imgDone.Get()) done->gameObject()->SetActive(completed);
    if (worldData->unlockedStatus)
        progress->text = Format("Progress: {0} / {1}", world_progress::ShownLevel(*worldData), worldData->levelCount);
    else
        progress->text = UnlockText();
}

std::string WorldCellView::UnlockText() const {
    // A kind without a row has no way to unlock here: say so rather than leave it blank.
    if (!worldUnlockData) return "Locked";
    // Each video counts one against the price: with more than one to go, say how many.
    if (worldUnlockData->id == "ad" && worldData->price > 1)
        return Format("Watch {0} more videos to unlock", worldData->price);
    // Reached by the other kinds, and by an "ad" world with a price of 1 or less; a price of 3 has
    // already returned "Watch 3 more videos to unlock".
    return worldUnlockData->description;
}

void WorldCellView::SetClickAction(std::function<void()> action) {
    if (Button* b = button.Get()) b->onClick.AddListener(this, std::move(action));
}

void WorldCellView::ClickAction() {
    if (!worldData) return;
    if (worldData->unlockedStatus) {
        if (SelectWorldViewController* list = SelectWorldViewController::Instance) list->OpenWorld(worldData->id);
        return;
    }
    // The action is tested as well as the row, because calling an empty std::function throws. It
    // receives the cell too, so it can act on the one that was tapped.
    if (worldUnlockData && worldUnlockData->clickAction)
        worldUnlockData->clickAction(worldData, this);
    else
        Log::Info(Format("world {0}: no way to unlock \"{1}\"", worldData->id, worldData->unlockType));
}
