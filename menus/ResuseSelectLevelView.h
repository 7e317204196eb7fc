#pragma once
// One page of 12 level buttons, rebuilt on every fill (the page object stays).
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
    /// Levels above this take the locked look, whatever the progress (a world has no level past
    /// its last); 0: no limit.
    int levelCount = 0;
    std::vector<Ref<LevelCell>> buttons;
    Ref<GameObject> buttonHolder;
    Ref<MainUIManager> mainUIManager;

    /// Fills the page from startRange and currentProgress.
    void InitializePanel(MainUIManager* uIManager);
    /// Destroys the buttons of the last fill.
    void ClearAllCurrentButton();
};
