#include "play/InputManager.h"

#include "platform/ui/EventSystem.h"
#include "play/MainGameController.h"
#include "runner/CameraManager.h"

void InputManager::Init(MainGameController* gameController) {
    if (gameController && gameController->cameraManager) mainCam = gameController->cameraManager->targetCamera;
}

bool InputManager::IsPointOverUI(Vec3 position) const {
    return !EventSystem::RaycastAll(Vec2{position.x, position.y}).empty();
}
