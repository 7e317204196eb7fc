#pragma once
// The main screen ("MainScreen"): the root with MainUIManager, MainUIInput and the navigator, the
// three full-screen panels (title, world list, level map) and the pop-ups' places.
class Scene;
class GameObject;

namespace scenes {
void BuildMainScreen(Scene& scene);
}  // namespace scenes
