#pragma once
// Alpha and interaction settings for a UI subtree: alpha multiplies everything drawn below it;
// interactable false makes the buttons below it ignore clicks; blocksRaycasts false lets pointer
// hits through everything below it.
#include "platform/core/Component.h"

class CanvasGroup : public Cloneable<CanvasGroup> {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
