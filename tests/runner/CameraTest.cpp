// The camera's slant per heading, its easing after the runner, its colour and sprite per
// character, and the turning background.
#include <cmath>

#include "data/UserDataController.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Picture.h"
#include "platform/render/Sprite.h"
#include "runner/BackgroundManager.h"
#include "runner/CameraManager.h"
#include "runner/PlayerManager.h"
#include "runner/PlayerMovement.h"
#include "scenes/RunnerTemplates.h"
#include "tests/runner/RunnerFixture.h"

namespace {
// Steps a level with a runner frame by frame and checks how the camera turns, follows, zooms and
// takes its colour, and how the background turns. Ready builds the level and spawns the runner,
// after which the camera manager holds its camera, target and movement. A turn begins with
// RotateCamera and runs on by itself over the stepped frames, whereas the tests call FollowChar
// themselves after a Step, since it moves by that frame's delta time. Time scale and screen size
// are global, so tests that change them set them back at the end.
bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-4 && std::abs(a.g - b.g) < 1e-4 && std::abs(a.b - b.b) < 1e-4 &&
        std::abs(a.a - b.a) < 1e-4;
}

// Brings the angle into the range above -180 up to 180, so slants compare by sign: 315 becomes
// -45, and -180 becomes 180.
float CameraZ(const GameObject* cam) {
    float z = cam->localEulerAngles.z;
    while (z > 180) z -= 360;
    while (z <= -180) z += 360;
    return z;
}
}  // namespace

class CameraManagerTest : public RunnerTest {
protected:
    // The level number sets the runner's speed; level 1 gives 12, which the easing figures below
    // rely on.
    void Ready(int level = 1) { SpawnRunner(MakeLevel("level_0", Straight({0, 0, 0}, 0, 3), {}, {}, 0), level); }
};

TEST_F(CameraManagerTest, InitTakesTheMainCameraAndTheRunnerAndEnablesItself) {
    // Has to be checked before Ready, because spawning the runner is what enables the manager.
    EXPECT_FALSE(cameraManager->enabled());
    Ready();
    EXPECT_TRUE(cameraManager->enabled());
    EXPECT_EQ(cameraManager->targetCamera.Get(), camera->GetComponent<Camera>());
    EXPECT_EQ(cameraManager->followThis.Get(), players->character.Get());
    EXPECT_EQ(cameraManager->playerMovement.Get(), movement);
}

TEST_F(CameraManagerTest, EachHeadingTurnsTheCameraToItsSlant) {
    Ready();
    // Headings in a row, each from the angle the previous one reached.
    struct Case {
        int heading;
        float camera;
    };
    // The order matters: 0 and 90 share the slant 45, so 90 comes after -45 to give the camera a
    // real turn to make.
    for (Case c : {Case{0, 45}, {180, 90}, {270, 135}, {-90, -45}, {45, 22}, {-45, -22}, {90, 45}}) {
        cameraManager->RotateCamera(c.heading);
        // A turn lasts 0.5 s; the rest is spare, so the final angle is reached.
        StepSeconds(0.55);
        EXPECT_NEAR(CameraZ(camera), c.camera, 1e-3) << "heading " << c.heading;
        EXPECT_EQ(CameraManager::CameraAngleFor(c.heading), int(c.camera));
    }
}

TEST_F(CameraManagerTest, AnUnchangedOrZeroFor90HeadingLeavesTheCameraStillButIsLogged) {
    Ready();
    cameraManager->RotateCamera(90);
    StepSeconds(0.6);
    EXPECT_EQ(cameraManager->lastAngle, 90);
    // Drops the line logged by the turn above, so the counts below cover just the next two calls.
    Log::ClearCapture();
    camera->localEulerAngles.z = 10;  // would be tweened back if a turn started
    // Going from 90 to 0 is no turn, as both headings slant the camera by 45.
    cameraManager->RotateCamera(0);
    cameraManager->RotateCamera(90);
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(camera->localEulerAngles.z, 10);
    EXPECT_EQ(CountLogged("rotate angle camera 0"), 1u);
    EXPECT_EQ(CountLogged("rotate angle camera 90"), 1u);
}

TEST_F(CameraManagerTest, TheFirstTurnAlwaysMovesAndANewTurnStartsFromWhereTheOldOneGot) {
    Ready();
    EXPECT_EQ(cameraManager->lastAngle, 0);
    cameraManager->RotateCamera(270);  // to 135 over 0.5 s, in-out
    // 15 frames are 0.25 s, half of the turn, so the camera is about midway to 135; the bounds
    // only need it clear of both ends.
    Step(15);
    float reached = CameraZ(camera);
    ASSERT_GT(reached, 20);
    ASSERT_LT(reached, 115);
    cameraManager->RotateCamera(180);  // to 90 from `reached`, not from 0 or 135
    Step();
    // One frame into the new turn the camera has barely moved. Starting again from 0 or 135 would
    // be at least 20 degrees off.
    EXPECT_NEAR(CameraZ(camera), reached, 3);
    StepSeconds(0.55);
    EXPECT_NEAR(CameraZ(camera), 90, 1e-3);
}

TEST_F(CameraManagerTest, FollowingClosesSpeedOverFiveOfTheGapToItsGoalEachFrameAtZMinusTen) {
    Ready(1);  // speed 12: 12 / 5 / 60 = 4% a frame
    Step();
    cameraManager->FollowChar();  // the first call puts the camera on its framing
    EXPECT_NEAR(camera->Position().x, cameraManager->followGoal.x, 1e-4);
    EXPECT_NEAR(camera->Position().z, -10, 1e-4);
    // Puts the camera off its goal on all three axes, after the first call has used up the jump to
    // the framing.
    camera->localPosition = {-20, 10, -3};
    // The runner's own z of 5 must not matter: the camera still heads for -10.
    players->character->localPosition = {0, 0, 5};
    Step();
    cameraManager->FollowChar();
    Vec3 p = camera->Position();
    Vec3 goal = cameraManager->followGoal;
    float t = Time::deltaTime() * 12 / 5;
    EXPECT_NEAR(t, 0.04f, 1e-6);
    EXPECT_NEAR(p.x, -20 + (goal.x + 20) * t, 1e-4);
    EXPECT_NEAR(p.y, 10 + (goal.y - 10) * t, 1e-4);
    // From -3 to -10 is a gap of 7, and 4% of it gives -3.28.
    EXPECT_NEAR(p.z, -3 - 7 * t, 1e-4);
    // Each frame leaves 96% of the gap, so after 600 of them practically nothing remains.
    for (int i = 0; i < 600; ++i) {
        Step();
        cameraManager->FollowChar();
    }
    EXPECT_NEAR(camera->Position().x, cameraManager->followGoal.x, 1e-3);
    EXPECT_NEAR(camera->Position().z, -10, 1e-3);

    // A huge step never overshoots, and frozen time never moves it.
    movement->speed = 1000;
    players->character->localPosition = {50, 0, 0};
    Step();
    // At speed 1000 the share would be 1000 / 5 / 60, about 3.3 gaps in one frame; it has to stop
    // at one, which lands on the goal.
    cameraManager->FollowChar();
    EXPECT_NEAR(camera->Position().x, cameraManager->followGoal.x, 1e-3);
    Vec3 reached = camera->Position();
    players->character->localPosition = {80, 0, 0};
    // With no delta time the share is 0, so the camera stays although the runner has moved on to
    // 80.
    Time::SetTimeScale(0);
    Step();
    cameraManager->FollowChar();
    EXPECT_NEAR(camera->Position().x, reached.x, 1e-3);
    Time::SetTimeScale(1);
}

TEST_F(CameraManagerTest, TheGoalLiesAheadOfTheRunnerAlongEachHeading) {
    struct Case {
        int heading;
        Vec2 dir;
    };
    for (Case c : {Case{0, {1, 0}}, {90, {0, 1}}, {180, {-1, 0}}, {270, {0, -1}}}) {
        SpawnRunner(MakeLevel("level_0", Straight({0, 0, 0}, c.heading, 3), {}, {}, c.heading), 1);
        Step();
        cameraManager->FollowChar();
        Vec3 runner = RunnerPos();
        Vec3 goal = cameraManager->followGoal;
        // Splits the offset into the part along the heading and the part square to it. For heading
        // 90 an offset of (0, 5) gives along 5 and across 0.
        float along = (goal.x - runner.x) * c.dir.x + (goal.y - runner.y) * c.dir.y;
        float across = (goal.x - runner.x) * c.dir.y - (goal.y - runner.y) * c.dir.x;
        // The middle of the way ahead: the runner sits behind the middle, on the side it comes from.
        EXPECT_NEAR(along, 12 * (CameraManager::LOOK_SECONDS + CameraManager::LOOK_SPARE) / 2, 0.5f) << c.heading;
        EXPECT_NEAR(across, 0, 0.5f) << c.heading;
        // Each heading spawns its own runner and level; the Step below carries out the destruction
        // before the next pair is made.
        GameObject::Destroy(players->character.Get());
        GameObject::Destroy(currentLevel);
        Step();
    }
}

TEST_F(CameraManagerTest, TheViewSizeEasesToTheSizeForTheSpeed) {
    // Set before the first FollowChar, which takes the view size straight from this aspect.
    Input::SetScreenSize(1080, 2400);
    Ready(1);
    Step();
    cameraManager->FollowChar();
    Camera* cam = camera->GetComponent<Camera>();
    const float aspect = 2400.f / 1080;
    EXPECT_NEAR(cam->orthographicSize, CameraManager::OrthographicSizeFor(12, aspect), 1e-3);
    movement->UpdateSpeed(100);  // 22
    Step();
    cameraManager->FollowChar();
    float first = cam->orthographicSize;
    // One frame after the speed rises from 12 to 22 the size must lie strictly between the two
    // targets.
    EXPECT_GT(first, CameraManager::OrthographicSizeFor(12, aspect));
    EXPECT_LT(first, CameraManager::OrthographicSizeFor(22, aspect));  // eased, not a jump
    StepSeconds(0.01);
    for (int i = 0; i < 120; ++i) {
        Step();
        cameraManager->FollowChar();
    }
    EXPECT_NEAR(cam->orthographicSize, CameraManager::OrthographicSizeFor(22, aspect), 1e-2);
    Input::SetScreenSize(0, 0);
}

TEST_F(CameraManagerTest, TheCharactersColourAndBackdropFollowTheChoice) {
    // The choice has to be made before the runner is spawned, as that is when colour and backdrop
    // are taken from it.
    ChooseCharacter(2, "#C8553D");
    Ready();
    Camera* cam = camera->GetComponent<Camera>();
    EXPECT_TRUE(Near(cam->backgroundColor, Color::RGBA8(0xC8, 0x55, 0x3D)));
    Sprite* backdrop = camera->Find("backdrop")->GetComponent<Sprite>();
    EXPECT_EQ(cameraManager->spriteRenderer.Get(), backdrop);
    ASSERT_TRUE(backdrop->picture);
    EXPECT_EQ(backdrop->picture->path(), "Sprites/Skins/2/backdrop");

    for (const char* bad : {"C8553D", "#12", "#GG0000", "", "red"}) {
        // A marker colour before each attempt: finding it unchanged shows that the malformed
        // string was ignored, not read as some other colour.
        cam->backgroundColor = Color::RGBA8(1, 2, 3);
        data->userData.choosenChar->color = bad;
        cameraManager->ChangeColorCamera(data->userData);
        EXPECT_TRUE(Near(cam->backgroundColor, Color::RGBA8(1, 2, 3))) << bad;
    }
    // With eight digits the last pair is the alpha, here 0x80 or 128 of 255.
    data->userData.choosenChar->color = "#2A9D8F80";
    cameraManager->ChangeColorCamera(data->userData);
    EXPECT_TRUE(Near(cam->backgroundColor, Color::RGBA8(0x2A, 0x9D, 0x8F, 0x80)));
}

TEST_F(CameraManagerTest, TheBackgroundTurnsThreeDegreesASecondOfGameTimeWhateverTheCamera) {
    GameObject* bg = scenes::CreateBackground(camera);
    auto* turn = bg->GetComponent<BackgroundManager>();
    camera->localEulerAngles = {0, 0, 45};
    StepSeconds(10);
    // 10 s at 3 degrees a second make 30; the tolerance is just over one frame's turn of 0.05.
    EXPECT_NEAR(turn->euler.z, 30, 0.06);
    EXPECT_NEAR(bg->EulerAngles().z, turn->euler.z, 1e-2);  // a world rotation under the turned camera
    Time::SetTimeScale(0);
    // Frames still run while time is frozen, so a turn counted by frames would show up here.
    StepSeconds(2);
    EXPECT_NEAR(turn->euler.z, 30, 0.06);
    Time::SetTimeScale(1);
}
