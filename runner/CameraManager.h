#pragma once
// The play camera. It frames the stretch of track the runner will cover in the next LOOK_SECONDS
// (along the waiting moves) and a third of that behind it, easing towards that framing faster
// the faster the runner goes, and turns by half the runner's heading so the track keeps a steady
// slant on screen. The view's size follows the speed, so a faster level shows more track and
// every move is in sight long enough to react to. Its clear colour and one sprite seen with it
// follow the chosen character.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class Camera;
class GameObject;
class PlayerMovement;
class Sprite;
class UserData;

class CameraManager : public Cloneable<CameraManager> {
public:
    /// Seconds of running ahead that stay in view, and the share of that behind the runner.
    static constexpr float LOOK_SECONDS = 1.2f;
    static constexpr float BEHIND_SHARE = 1.f / 3.f;
    /// World units kept free around the framed track: the runner's own size and the easing's slack.
    static constexpr float VIEW_MARGIN = 2.f;
    /// Corners remembered behind the runner (the track it came along).
    static constexpr int TRAIL = 8;
    /// The view size the pictures under the camera (backdrop, background) are made for.
    static constexpr float PICTURE_VIEW_SIZE = 20.f;

    Ref<Camera> targetCamera;
    Ref<GameObject> followThis;  ///< the runner
    Ref<Sprite> spriteRenderer;  ///< its object's name names the picture loaded per character
    int lastAngle = 0;           ///< the last heading turned for (0 counted as 90)
    Ref<PlayerMovement> playerMovement;
    Vec3 followGoal;  ///< where the last FollowChar eased towards

    /// Takes the main camera and the runner from the sibling PlayerManager, enables itself and
    /// applies the chosen character's colour and sprite. Call after the runner is spawned.
    void Init();
    /// The chosen character's colour becomes the clear colour when it parses.
    void ChangeColorCamera(const UserData& userData);
    /// Shows "Sprites/Skins/<character id>/<sprite object name>" in spriteRenderer.
    void SetCamSprite(const UserData& userData);
    /// Turns the camera to heading / 2 (heading 0 counts as 90) over 0.5 s; an unchanged heading
    /// leaves it alone. Also remembers where the runner turned, for the view behind it.
    void RotateCamera(int angle);
    /// One frame of easing towards FollowTarget() and the view size for the speed, at z = -10.
    /// The first call after Init puts the camera there at once.
    void FollowChar();

    /// The point the camera eases towards this frame: the centre of the track ahead and behind,
    /// as seen at the camera's slant, led by the easing's lag.
    Vec3 FollowTarget();

    /// The camera angle for a heading, as RotateCamera turns it.
    static int CameraAngleFor(int heading);
    /// World units the view must show across its narrower side at `speed`: the track ahead and
    /// behind can lie side by side across the screen at a right angle to the heading.
    static float ViewExtentFor(float speed);
    /// Half the view's height for `speed` on an output `aspect` (height / width) tall.
    static float OrthographicSizeFor(float speed, float aspect);

private:
    /// The centre, in world terms, of the box that holds the runner and the track ahead and
    /// behind it, the box's sides along the screen at camera angle `cameraDegrees`.
    Vec2 FramedCentre(float cameraDegrees) const;
    int Heading() const;
    void FitPictures();

    Vec2 trail_[TRAIL] = {};  ///< where the runner last turned, newest first
    int trailCount_ = 0;
    bool framed_ = false;  ///< the camera has been put on its framing since Init
    Vec2 lastCentre_;
};
