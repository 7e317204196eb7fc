#pragma once
// The runner's animation controller, chosen by character id ("Animations/<id>/Player").
// A missing controller leaves the runner without animations.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Animator;

class PlayerAnimation : public Cloneable<PlayerAnimation> {
public:
    Ref<Animator> animator;
    const std::string resoucePath = "Animations";

    void Init(int skinId);
};
