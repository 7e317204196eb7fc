// The runner stands upright on screen and faces the way it runs on every heading, on the ground
// and in a jump, while the character object itself keeps facing its heading; the shadow turns
// with the heading; a turn squashes the pictures and puffs dust without making objects.
#include <cmath>

#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "runner/CameraManager.h"
#include "runner/PlayerLook.h"
#include "runner/PlayerManager.h"
#include "runner/PlayerMovement.h"
#include "runner/PlayerSkin.h"
#include "tests/runner/RunnerFixture.h"

namespace {
struct ScreenFrame {
    Vec2 up, forward;  ///< the picture's own up and +x, in screen pixels (y down)
};

ScreenFrame FrameOf(const GameObject* part) {
    Camera* cam = Camera::main();
    Vec2 o = cam->WorldToScreenPoint(part->TransformPoint({0, 0, 0}));
    Vec2 u = cam->WorldToScreenPoint(part->TransformPoint({0, 1, 0}));
    Vec2 f = cam->WorldToScreenPoint(part->TransformPoint({1, 0, 0}));
    return {u - o, f - o};
}

float Deg(float z) {
    z = std::fmod(z, 360.f);
    return z < 0 ? z + 360 : z;
}
}  // namespace

class UprightTest : public RunnerTest {};

TEST_F(UprightTest, EveryHeadingStandsUprightAndFacesItsWayOnTheGroundAndInAJump) {
    // Screen direction of travel for each heading under the camera's half-heading slant.
    // Straight up the screen (heading 180) may face either way.
    struct Case {
        int heading;
        int left;
    };
    for (Case c : {Case{0, 0}, {90, 0}, {180, -1}, {270, 1}}) {
        for (bool jump : {false, true}) {
            std::vector<Move> moves;
            if (jump)
                moves.push_back({PlayerMovement::Direction(c.heading).x > 0.5f        ? Vec3Int{8, 0, 0}
                                     : PlayerMovement::Direction(c.heading).x < -0.5f ? Vec3Int{-8, 0, 0}
                                     : PlayerMovement::Direction(c.heading).y > 0.5f  ? Vec3Int{0, 8, 0}
                                                                                      : Vec3Int{0, -8, 0},
                                 c.heading, true});
            SpawnRunner(MakeLevel("level_0", Straight({0, 0, 0}, c.heading, 6), {}, moves, c.heading), 1);
            Step();
            movement->StartMove();
            for (int i = 0; i < 36; ++i) RunFrame(jump && i == 5);  // past the camera's half-second turn
            GameObject* character = players->character.Get();
            ASSERT_EQ(movement->jumping, jump) << c.heading;
            // The character object still faces its heading: movement and the track test use it.
            EXPECT_NEAR(Deg(character->EulerAngles().z), Deg(float(c.heading)), 0.01f) << c.heading;

            GameObject* body = players->skin->body->gameObject();
            ScreenFrame f = FrameOf(body);
            float upLen = f.up.Length();
            // Upright: the picture's up points up the screen (within a few degrees).
            EXPECT_LT(f.up.y / upLen, -0.99f) << "heading " << c.heading << (jump ? " jump" : "");
            // Facing: the picture's +x points the way the runner goes across the screen.
            Camera* cam = Camera::main();
            Vec2 a = cam->WorldToScreenPoint(character->Position());
            Vec2 b = cam->WorldToScreenPoint(character->Position() + PlayerMovement::Direction(c.heading));
            bool goesLeft = b.x < a.x - 1e-3f;
            bool looksLeft = f.forward.x < 0;
            if (c.left >= 0) {
                EXPECT_EQ(looksLeft, c.left == 1) << "heading " << c.heading;
            }
            if (std::abs(b.x - a.x) > 0.2f * (b - a).Length()) {
                EXPECT_EQ(looksLeft, goesLeft) << c.heading;
            }

            // The shadow has no up or down: it turns with the heading.
            GameObject* shadow = character->Find("shadow");
            ASSERT_TRUE(shadow);
            EXPECT_NEAR(Deg(shadow->EulerAngles().z), Deg(float(c.heading)), 0.01f);

            GameObject::Destroy(character);
            GameObject::Destroy(currentLevel);
            Step();
        }
    }
}

TEST_F(UprightTest, UprightAngleAndFacingTable) {
    struct Case {
        float character, camera, upright;
    };
    for (Case c : {Case{0, 45, 45}, {90, 45, -45}, {180, 90, -90}, {270, 135, -135}, {350, 10, 20}})
        EXPECT_NEAR(PlayerLook::UprightAngle(c.character, c.camera), c.upright, 1e-3) << c.character;
    // Straight up the screen keeps whichever facing the runner had.
    EXPECT_TRUE(PlayerLook::FacesLeft(180, 90, true));
    EXPECT_FALSE(PlayerLook::FacesLeft(180, 90, false));
    EXPECT_TRUE(PlayerLook::FacesLeft(270, 135, false));
    EXPECT_FALSE(PlayerLook::FacesLeft(0, 45, true));
}

TEST_F(UprightTest, ATurnSquashesThePicturesAndPuffsDustFromObjectsMadeOnce) {
    SpawnRunner(MakeLevel("level_0", Straight({0, 0, 0}, 0, 8), {}, {{{8, 0, 0}, 90, false}, {{8, 8, 0}, 0, false}}, 0),
                1);
    Step();
    movement->StartMove();
    RunFrame();
    PlayerLook* look = players->character->GetComponent<PlayerLook>();
    ASSERT_TRUE(look);
    GameObject* pictures = look->look.Get();
    size_t objects = ObjectRegistry::LiveCount();
    movement->PerformAction();
    Step(4);
    Vec3 squashed = pictures->localScale;
    EXPECT_GT(std::abs(squashed.x), 1.05f);
    EXPECT_LT(squashed.y, 0.95f);
    EXPECT_EQ(ObjectRegistry::LiveCount(), objects) << "the dust is made at start-up, not at a turn";
    StepSeconds(0.5);
    EXPECT_NEAR(std::abs(pictures->localScale.x), 1, 1e-3);
    EXPECT_NEAR(pictures->localScale.y, 1, 1e-3);
    movement->PerformAction();
    Step();
    EXPECT_EQ(ObjectRegistry::LiveCount(), objects);
}
