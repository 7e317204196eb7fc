#pragma once
// The play camera: trails the runner, catching up faster the faster it runs, and turns by half
// the runner's heading so the track keeps a steady slant on screen. Its clear colour and one
// sprite seen with it follow the chosen character.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Camera;
class GameObject;
class PlayerMovement;
class Sprite;
class UserData;

class CameraManager : public Cloneable<CameraManager> {
public:
    Ref<Camera> targetCamera;
    Ref<GameObject> followThis;  ///< the runner
    Ref<Sprite> spriteRenderer;  ///< its object's name names the picture loaded per character
    int lastAngle = 0;           ///< the last heading turned for (0 counted as 90)
    Ref<PlayerMovement> playerMovement;

    /// Takes the main camera and the runner from the sibling PlayerManager, enables itself and
    /// applies the chosen character's colour and sprite. Call after the runner is spawned.
    void Init();
    /// The chosen character's colour becomes the clear colour when it parses.
    void ChangeColorCamera(const UserData& userData);
    /// Shows "Sprites/Skins/<character id>/<sprite object name>" in spriteRenderer.
    void SetCamSprite(const UserData& userData);
    /// Turns the camera to heading / 2 (heading 0 counts as 90) over 0.5 s; an unchanged heading
    /// leaves it alone.
    void RotateCamera(int angle);
    /// One frame of easing towards the runner, at z = -10.
    void FollowChar();

    /// The camera angle for a heading, as RotateCamera turns it.
    static int CameraAngleFor(int heading);
};
