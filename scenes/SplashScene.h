#pragma once
// The splash scene (build index 0): the main camera playing the splash clip with its sound, a
// full-screen black fader over it, and the controller that opens the main screen.
class Scene;

namespace scenes {
/// The splash clip's resource path.
inline constexpr const char* SPLASH_CLIP = "Video/splash";
void BuildSplashScene(Scene& scene);
}  // namespace scenes
