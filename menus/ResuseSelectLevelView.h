#pragma once
// One page of up to 12 level buttons, rebuilt on every fill (the page object stays); the page
// that holds a world's last level stops there.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class GameObject;
class LevelCell;
class MainUIManager;

class ResuseSelectLevelView : public Cloneable<ResuseSelectLevelView> {
public:
    int startRange = 1;
    /// The level button template (inactive).
    Ref<LevelCell> reuseButton;
    int currentProgress = 1;
    /// The world's last level: the page makes no button past it (0: no limit).
    int levelCount = 0;
    std::vector<Ref<LevelCell>> buttons;
    Ref<GameObject> buttonHolder;
    Ref<MainUIManager> mainUIManager;

    /// Fills the page from startRange and currentProgress.
    void InitializePanel(MainUIManager* uIManager);
    /// Destroys the buttons of the last fill.
    void ClearAllCurrentButton();
};
