#pragma once
// On each level's tile map object: fades out the level's number label.
#include "platform/core/Component.h"
#include "platform/ui/CanvasGroup.h"

class Level : public Cloneable<Level> {
public:
    Ref<CanvasGroup> canvasText;

    void Init(CanvasGroup* canvasText);
    /// After `delay` seconds of game time, fades the label to 0 over 0.5 s (in-out quad).
    void HideTextAnimation(float delay);
};
