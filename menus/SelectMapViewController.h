#pragma once
// The level map panel: the world's header (name, progress number and bar) and one page of 12
// level buttons, paged left and right with a short slide.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Button;
class LevelProgressViewController;
class MainUIManager;
class ResuseSelectLevelView;
class WorldData;

class SelectMapViewController : public Cloneable<SelectMapViewController> {
public:
    static constexpr int LEVELS_PER_PAGE = 12;
    static constexpr float PAGE_DISTANCE = 1000.0f;
    static constexpr float PAGE_SECONDS = 0.4f;

    Ref<LevelProgressViewController> levelProgressView;
    /// The page template (inactive) from which pages are made while paging.
    Ref<ResuseSelectLevelView> resuseSelectLevelView;
    int currentPageNumber = 0;
    bool isScrolling = false;
    Ref<ResuseSelectLevelView> currentView;
    std::shared_ptr<WorldData> worldData;
    Ref<Button> buttonSelectCharacter;
    Ref<MainUIManager> uIManager;

    void Start() override;

    /// Fills the header and the page of the current level from worldData.
    void UpdateUI();
    /// Turns to the page of the current level and refills it.
    void CalculatePageNumber();
    /// Slides one page: direct +1 (higher levels) or -1, over `speed` seconds. Ignored while a
    /// slide runs; refused (nothing moves) left of page 0.
    void Navigate(int direct, float speed);
    /// A new page placed off screen on the side of `direct`.
    ResuseSelectLevelView* CreateNewLevelPage(int direct);

    void ButtonNavigateRight();
    void ButtonNavigateLeft();
    /// Plays the world's current level (the last one once every level is won), without a fade.
    void ButtonPlay();
    void ButtonHome();
    void OnBtnSelectCharacter();
};
