/*
 * Reports a screen point as over UI when the event system's raycast returns a hit.
 */
#include "play/InputManager.h"

#include "platform/ui/EventSystem.h"

bool InputManager::IsPointOverUI(Vec3 position) const {
    return !EventSystem::RaycastAll(Vec2{position.x, position.y}).empty();
}
