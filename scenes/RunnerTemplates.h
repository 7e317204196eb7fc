#pragma once
// The runner's templates and scene objects for the play scene: the character, the coin, the main
// camera with the sprite seen with it, the turning background, and the runner's components on the
// scene's root object. Every value the game leaves to the scene set-up is set here.
//
// Templates are made under `holder`, an inactive object that keeps them out of play; copies of
// them are active.
class CameraManager;
class CoinTheme;
class GameObject;
class PlayerManager;

namespace scenes {
/// The character: tag "Player", a trigger box the coins see, the part sprites "body", "legFront"
/// and "legBack", its animator and PlayerMovement, PlayerSkin, PlayerAnimation. Scale 4.
GameObject* CreateCharacterTemplate(GameObject* holder);
/// A coin: a sprite and a trigger box, with its Coin.
GameObject* CreateCoinTemplate(GameObject* holder);
/// The main camera (tagged "MainCamera") at z = -10, with the per-character sprite "backdrop" as
/// a child that moves with it.
GameObject* CreatePlayCamera();
/// The slowly turning background behind the track, with its BackgroundManager. Given the camera
/// it becomes the camera's child, so it stays behind the track however far the runner goes.
GameObject* CreateBackground(GameObject* camera = nullptr);
/// Adds the runner's components to the play scene's root: PlayerManager (the character template
/// made under `holder`), CameraManager (disabled until its Init, showing the camera's backdrop
/// sprite), ActionsController and CoinTheme (the coin pictures).
void AddRunnerComponents(GameObject* root, GameObject* holder, GameObject* camera);
/// The coin pictures, in cycle order; the first is also the starting theme.
void SetCoinThemes(CoinTheme& theme);
}  // namespace scenes
