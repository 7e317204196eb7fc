#pragma once
// A bar that shows a value between minValue and maxValue by the width of its fill (progress bars,
// the loading tooltip). The fill is a child RectTransform whose right anchor follows the value.
#include "platform/core/Event.h"
#include "platform/ui/RectTransform.h"

class Slider : public Cloneable<Slider> {
public:
    float minValue = 0, maxValue = 1;
    Ref<RectTransform> fillRect;
    Event<float> onValueChanged;

    float value() const { return value_; }
    /// Clamps to [minValue, maxValue], moves the fill, raises onValueChanged when it changed.
    void SetValue(float v);
    float normalizedValue() const;
    void Awake() override { UpdateFill(); }

private:
    void UpdateFill();
    float value_ = 0;
};
