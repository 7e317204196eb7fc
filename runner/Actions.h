#pragma once
// An indicator on the track and the move it holds: a heading (whole degrees counter-clockwise
// from +x) and whether the move is a jump. The runner keeps its own move record of this kind too
// (PlayerActions).
//
// An indicator made from the level's template has a child "ActionSprite" with two sprites,
// "circle" (the ring) and "symbol"; it lights up when it becomes the next move.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "runner/IActionAnimation.h"

class Sprite;

class Actions : public Cloneable<Actions>, public IActionAnimation {
public:
    int angle = 0;
    bool jump = false;
    Ref<Sprite> colorSprite;    ///< the ring, found when the indicator lights up
    Ref<Sprite> inColorSprite;  ///< the symbol, found when the indicator lights up
    Color activeColor = Color::RGBA8(183, 110, 98, 255);
    Color insideActiveColor = Color::RGBA8(255, 255, 255, 255);

    /// Fades the indicator (child sprites included) to transparent over 0.5 s; then destroys it
    /// when `destroy` is set.
    void HideAnimation(bool destroy) override;
    /// Start-up: scale 3, and every sprite below drawn in order of its place among its siblings.
    void Start() override;

    /// Sets the move and turns the indicator to face its heading.
    void SetAction(int initAngle, bool initJump);
    /// Lights the indicator up as the next move (ring and symbol colours, drawn on top); it then
    /// stands larger than the waiting ones and beats gently until it is taken.
    void ActiveColor();
    /// The beat of a lit indicator.
    void Update() override;

    /// The lit indicator's size over a waiting one's, and its beat (share of that size, seconds).
    static constexpr float LIT_SCALE = 1.3f;
    static constexpr float BEAT = 0.06f;
    static constexpr float BEAT_SECONDS = 0.9f;
    bool Lit() const { return lit_; }

private:
    bool lit_ = false;
    float beatClock_ = 0;
};
