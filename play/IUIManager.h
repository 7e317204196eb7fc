#pragma once
// What the end panel's buttons and the end state ask of the play scene's UI owner.
#include "platform/core/Component.h"

class IUIManager : public Component {
public:
    virtual void ButtonQuit() = 0;
    virtual void ButtonReplay() = 0;
    virtual void ShowEndGameUI(float delay) = 0;
};
