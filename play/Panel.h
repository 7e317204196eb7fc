#pragma once
// Base of the play scene's panels: an object with a canvas group, faded in and out on real time.
#include "platform/core/Component.h"

class MainGameController;
class CanvasGroup;

class Panel : public Component {
public:
    static constexpr float FADE_SECONDS = 0.5f;
    /// Activates the panel and fades its canvas group to 1 (0.5 s, in-out quad, real time).
    virtual void Show(MainGameController* gameController);
    /// Fades to 0 the same way, then deactivates the panel.
    virtual void Hide();

protected:
    CanvasGroup* Group() const;
};
