#pragma once
// How an indicator leaves the track once its move has been taken.

class IActionAnimation {
public:
    virtual ~IActionAnimation() = default;
    /// Fades the indicator out; with `destroy` it is removed when the fade ends.
    virtual void HideAnimation(bool destroy) = 0;
};
