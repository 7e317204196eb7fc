#pragma once
// The play scene "MainPlay": the root object with the game controller and its sibling
// components, the camera, the background, the level groups, the markers and the two panels.
class Scene;

namespace scenes {
void BuildPlayScene(Scene& scene);
}  // namespace scenes
