#pragma once
// One cell of the world list: the world's name and its progress, or how it unlocks while locked.
// The cell shares the world record with the player data, so a tap reads its state at that moment.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/services/DiContainer.h"

class Button;
class Image;
class MainUIManager;
class Text;
class WorldData;
class WorldUnlockData;

class WorldCellView : public Cloneable<WorldCellView> {
public:
    Ref<Text> txtWorldName;
    Ref<Text> txtWorldProgress;
    std::shared_ptr<WorldData> worldData;
    Ref<Button> button;
    /// Optional: the world's number, shown while it is open, and a lock shown while it is locked.
    Ref<Text> txtWorldNumber;
    Ref<Image> imgLock;
    /// Optional: a tick shown once every level of the world is won.
    Ref<Image> imgDone;
    Ref<MainUIManager> uIManager;
    /// Points into the screen's unlock table; null for a kind the table lacks.
    const WorldUnlockData* worldUnlockData = nullptr;

    /// The container's injected initialiser: the cell's button, the screen, the click sound.
    void Init(MainUIManager* uIManager);
    void SetWorldData(std::shared_ptr<WorldData> worldData);
    void UpdateUI();
    void SetClickAction(std::function<void()> action);
    void ClickAction();

private:
    /// The locked world's line: how it unlocks, with the videos still to watch.
    std::string UnlockText() const;
};

/// Makes world cells from the scene's cell template, each initialised with the screen.
class WorldCellViewFactory : public Factory<WorldCellView> {};
