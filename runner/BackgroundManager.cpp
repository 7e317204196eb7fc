/*
 * Adds each frame's turn to a stored angle and applies it to the background.
 */
#include "runner/BackgroundManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void BackgroundManager::Update() {
    euler += Vec3{0, 0, 1} * Time::deltaTime() * 3;
    if (GameObject* bg = background.Get()) bg->SetEulerAngles(euler);
}
