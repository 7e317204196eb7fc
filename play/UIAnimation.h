#pragma once
// Canvas-group fades on real time, so they complete while the game is frozen.
#include "play/IUIAnimation.h"

class UIAnimation : public Cloneable<UIAnimation, IUIAnimation> {
public:
    static constexpr float FADE_SECONDS = 0.5f;
    /// 0.5 s, ease in-out quad, real time.
    void FadeCanvasAlpha(RectTransform* rect, float to) override;
    void FadeCanvasAlpha(RectTransform* rect, float to, std::function<void()> action) override;
};
