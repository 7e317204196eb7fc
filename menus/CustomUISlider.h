#pragma once
// A progress bar made of a line image and a handle that moves along it. The handle's position is
// relative to its parent, whose x = 0 is the line's left end.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Image;

class CustomUISlider : public Cloneable<CustomUISlider> {
public:
    Ref<Image> imgHandle;
    Ref<Image> imgLine;
    /// Optional fill image stretched from the line's left end to the handle.
    Ref<Image> imgFill;
    float percent = 0;
    int maxRange = 1;
    int currentPosition = 0;
    float width = 0;

    void OnEnable() override;

    void SetRange(int currentPosition, int maxRange);
    void IntializeWidth();
    /// currentPosition / maxRange; 0 for a bar without range.
    void CalculatePercent();
    void SetHandlePosition();
};
