#pragma once
// Tells whether a screen point lies over a UI element of the play scene.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class InputManager : public Cloneable<InputManager> {
public:
    /// True when at least one UI element is hit at the screen point (x, y in output pixels).
    bool IsPointOverUI(Vec3 position) const;
};
