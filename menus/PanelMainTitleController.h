#pragma once
// The title panel's buttons.
#include "platform/core/Component.h"

class PanelMainTitleController : public Cloneable<PanelMainTitleController> {
public:
    /// Slides to the world list.
    void ButtonPlay();
    /// Quits the game.
    void ButtonQuit();
};
