#pragma once
// Turns the play scene's background slowly and without end (3 degrees a second of game time).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class GameObject;

class BackgroundManager : public Cloneable<BackgroundManager> {
public:
    Ref<GameObject> background;
    Vec3 euler;  ///< the background's rotation so far, degrees

    void Update() override;
};
