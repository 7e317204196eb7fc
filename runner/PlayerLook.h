#pragma once
// Keeps the runner's pictures upright on screen. The character object turns to its heading
// (movement and the on-track test rely on that), and the pictures are drawn side-on facing +x, so
// the holder of the pictures is turned back each frame to the camera's slant and mirrored when
// the runner heads leftwards on screen. Only what has no up and down, the shadow, turns with the
// heading. It also plays the short squash and the dust of a turn, without allocating: the puffs
// are made once and reused.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class GameObject;
class Sprite;

class PlayerLook : public Cloneable<PlayerLook> {
public:
    static constexpr float SQUASH_SECONDS = 0.16f;
    static constexpr float DUST_SECONDS = 0.35f;
    static constexpr int PUFFS = 3;

    Ref<GameObject> look;      ///< holds the pictures (and their animator)
    Ref<Sprite> puffTemplate;  ///< a dust puff, copied PUFFS times at start-up
    bool facingLeft = false;   ///< mirrored: the runner heads leftwards on screen

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// A turn: the pictures squash and spring back, and dust puffs where the runner turned.
    void Turned();

    /// The pictures' local angle under a character turned `characterDegrees` for them to stand
    /// upright under a camera turned `cameraDegrees`.
    static float UprightAngle(float characterDegrees, float cameraDegrees);
    /// Whether a runner heading `headingDegrees` under a camera turned `cameraDegrees` runs to the
    /// left of the screen; straight up or down keeps `previous`.
    static bool FacesLeft(float headingDegrees, float cameraDegrees, bool previous);

private:
    void Apply(float dt);
    Ref<GameObject> puffs_[PUFFS];
    float puffAge_[PUFFS] = {};
    int nextPuff_ = 0;
    float squashAge_ = SQUASH_SECONDS;
};
