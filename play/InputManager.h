#pragma once
// Tells whether a screen point lies over a UI element of the play scene.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Camera.h"

class MainGameController;

class InputManager : public Cloneable<InputManager> {
public:
    Ref<Camera> mainCam;

    /// mainCam = the camera manager's targetCamera.
    void Init(MainGameController* gameController);
    /// True when at least one UI element is hit at the screen point (x, y in output pixels).
    bool IsPointOverUI(Vec3 position) const;
};
