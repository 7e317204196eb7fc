#pragma once
// The tutorial's tooltip: shows a step's message; its accept button dismisses it.
#include "play/Tooltip.h"

class InGameToolTip : public Cloneable<InGameToolTip, Tooltip> {
public:
    /// The bubble's two places (anchor and pivot share of the screen's height).
    static constexpr float UPPER = 0.3f, LOWER = 0.79f;
    /// The message becomes the step's; Hide is added to the accept button's click listeners.
    void Init(const TutorPart& tutorPart) override;
    /// Placed in the half of the screen away from the runner and its next move, then shown.
    void Show(IUIAnimation* uIAnimation) override;
    /// The vertical anchor of the bubble's centre for a runner and next move at `screenShare`
    /// (0 top .. 1 bottom of the screen): the far half.
    static float AnchorFor(float screenShare);
};
