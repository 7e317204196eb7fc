#pragma once
// The tutorial's tooltip: shows a step's message; its accept button dismisses it.
#include "play/Tooltip.h"

class InGameToolTip : public Cloneable<InGameToolTip, Tooltip> {
public:
    /// The message becomes the step's; Hide is added to the accept button's click listeners.
    void Init(const TutorPart& tutorPart) override;
};
