#pragma once
// The play camera. It leads the runner along the way it will run in the next LOOK_SECONDS (along
// the waiting moves): it aims at the middle of the smallest circle round that stretch, so the
// runner sits behind the middle of the screen, on the side it comes from, and the stretch stays
// in view at every slant the camera turns through. It eases towards that aim faster the faster
// the runner goes and turns by half the runner's heading, so the track keeps a steady slant on
// screen. The view widens with the speed up to a bound that keeps the runner large. Its clear
// colour and one sprite seen with it follow the chosen character.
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
    /// Seconds of running ahead that stay in view, and the spare framed beyond them.
    static constexpr float LOOK_SECONDS = 1.2f;
    static constexpr float LOOK_SPARE = 0.1f;
    /// World units kept free round the framed way: the runner's own size and the easing's slack.
    static constexpr float VIEW_MARGIN = 3.f;
    /// The runner's height in world units (its 54-pixel pictures at scale 4) and the least share
    /// of the screen's narrower side it keeps: the bound on the view's width.
    static constexpr float RUNNER_HEIGHT = 2.16f;
    static constexpr float MIN_RUNNER_SHARE = 0.04f;
    static constexpr float MAX_VIEW_EXTENT = RUNNER_HEIGHT / MIN_RUNNER_SHARE;
    /// Corners of the way ahead the framing follows at most.
    static constexpr int MAX_CORNERS = 16;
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
    /// leaves it alone.
    void RotateCamera(int angle);
    /// One frame of easing towards FollowTarget() and the view size for the speed, at z = -10.
    /// The first call after Init puts the camera there at once.
    void FollowChar();

    /// The point the camera eases towards this frame: the middle of the way ahead, led by the
    /// easing's lag.
    Vec3 FollowTarget();

    /// The camera angle for a heading, as RotateCamera turns it.
    static int CameraAngleFor(int heading);
    /// World units the view shows across its narrower side at `speed`: a straight run of
    /// LOOK_SECONDS and the spare, and the margin round it, at most MAX_VIEW_EXTENT.
    static float ViewExtentFor(float speed);
    /// Half the view's height for `speed` on an output `aspect` (height / width) tall.
    static float OrthographicSizeFor(float speed, float aspect);

private:
    /// The middle of the smallest circle round the runner and the way it runs next.
    Vec2 AheadCentre() const;
    int Heading() const;
    void FitPictures();

    bool framed_ = false;  ///< the camera has been put on its framing since Init
    Vec2 lastCentre_;
};
