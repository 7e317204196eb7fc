#pragma once
// The fades that panels and tooltips ask for. A component, so that others can hold it by a weak
// handle; UIAnimation on the play scene's root object implements it.
#include <functional>

#include "platform/core/Component.h"

class RectTransform;

class IUIAnimation : public Component {
public:
    /// Tweens the alpha of the canvas group on `rect`'s object to `to`.
    virtual void FadeCanvasAlpha(RectTransform* rect, float to) = 0;
    /// The same, then runs `action` when the fade ends.
    virtual void FadeCanvasAlpha(RectTransform* rect, float to, std::function<void()> action) = 0;
};
