#include "runner/Actions.h"

#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "platform/render/Sprite.h"

void Actions::Start() {
    GameObject* self = gameObject();
    self->localScale = {3, 3, 3};
    // Ring and symbol are siblings: ordering by place keeps the symbol on top of its ring.
    std::vector<Sprite*> sprites;
    self->GetComponentsInChildren(sprites, true);
    for (Sprite* s : sprites) s->sortingOrder = int(s->gameObject()->GetSiblingIndex()) + 1;
}

void Actions::SetAction(int initAngle, bool initJump) {
    angle = initAngle;
    gameObject()->localEulerAngles = {0, 0, float(angle)};
    jump = initJump;
}

void Actions::HideAnimation(bool destroy) {
    lit_ = false;
    Ref<GameObject> self(gameObject());
    Tween::Alpha(gameObject(), 0, 0.5f).SetEase(Ease::InOutQuad).OnComplete([self, destroy] {
        if (destroy && self) GameObject::Destroy(self.Get());
    });
}

void Actions::Update() {
    if (!lit_) return;
    GameObject* holder = gameObject()->Find("ActionSprite");
    if (!holder) return;
    beatClock_ = std::fmod(beatClock_ + Time::deltaTime(), BEAT_SECONDS);
    float k = LIT_SCALE * (1 + BEAT * std::sin(6.2831853f * beatClock_ / BEAT_SECONDS));
    holder->localScale = {k, k, 1};
}

void Actions::ActiveColor() {
    GameObject* holder = gameObject()->Find("ActionSprite");
    if (!holder) return;
    // Larger at once, so the next move stands out in the frame it becomes the next one.
    lit_ = true;
    beatClock_ = 0;
    holder->localScale = {LIT_SCALE, LIT_SCALE, 1};
    if (GameObject* circle = holder->Find("circle")) {
        colorSprite = circle->GetComponent<Sprite>();
        // Lit in the frame the move before it was taken: the player reads the next move at once.
        if (Sprite* ring = colorSprite.Get()) {
            Tween::CancelAll(ring);
            ring->color = activeColor;
            ring->sortingOrder = 99;
        }
    }
    if (GameObject* symbol = holder->Find("symbol")) {
        inColorSprite = symbol->GetComponent<Sprite>();
        if (Sprite* inside = inColorSprite.Get()) {
            inside->sortingOrder = 100;
            Tween::CancelAll(inside);
            inside->color = insideActiveColor;
        }
    }
}
