/*
 * Fades a level's label group out with a delayed tween, or does nothing without one.
 */
#include "levels/Level.h"

#include "platform/core/Tween.h"

void Level::Init(CanvasGroup* group) { canvasText = group; }

void Level::HideTextAnimation(float delay) {
    CanvasGroup* group = canvasText.Get();
    if (!group) return;
    Tween::CanvasAlpha(group, 0, 0.5f).SetEase(Ease::InOutQuad).SetDelay(delay);
}
