// The animation controller: its file format, transitions, timing and the pose it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/render/Picture.h"
#include "platform/render/Sprite.h"
#include "tests/support/EngineTest.h"

namespace {
// A runner: idle bobs, run-trigger runs, jump-trigger jumps (0.5 s, back to run by exit time),
// die-trigger from anywhere, revive-trigger back to idle; the body's picture changes on death.
const char* RUNNER = R"({
  "parameters": [ {"name": "run-trigger", "type": "trigger"}, {"name": "jump-trigger", "type": "trigger"},
                  {"name": "die-trigger", "type": "trigger"}, {"name": "revive-trigger", "type": "trigger"} ],
  "defaultState": "idle",
  "states": [
    { "name": "idle", "length": 1.0, "loop": true, "tracks": [
        { "target": "body", "property": "position", "keys": [[0.0, [0.0, 0.0]], [0.5, [0.0, 1.0]], [1.0, [0.0, 0.0]]] },
        { "target": "body", "property": "sprite", "keys": [[0.0, "Pics/alive"]] } ] },
    { "name": "run", "length": 1.0, "loop": true, "tracks": [
        { "target": "legFront", "property": "rotation", "keys": [[0.0, 0.0], [1.0, 40.0]] },
        { "target": "legBack/foot", "property": "scale", "keys": [[0.0, [1.0, 1.0]], [1.0, [3.0, 5.0]]] } ] },
    { "name": "jump", "length": 0.5, "loop": false, "tracks": [
        { "target": "", "property": "scale", "keys": [[0.0, [1.0, 1.0]], [0.5, [2.0, 2.0]]] } ] },
    { "name": "die", "length": 1.0, "loop": false, "tracks": [
        { "target": "body", "property": "alpha", "keys": [[0.0, 1.0], [1.0, 0.0]] },
        { "target": "body", "property": "sprite", "keys": [[0.0, "Pics/alive"], [0.5, "Pics/dead"]] } ] }
  ],
  "transitions": [
    { "from": "idle", "to": "run", "trigger": "run-trigger" },
    { "from": "any", "to": "jump", "trigger": "jump-trigger" },
    { "from": "jump", "to": "run", "exitTime": 1.0 },
    { "from": "any", "to": "die", "trigger": "die-trigger" },
    { "from": "die", "to": "idle", "trigger": "revive-trigger" }
  ]
})";

// A settings switch: the knob slides with the boolean "on".
const char* SWITCH = R"({
  "parameters": [ {"name": "on", "type": "bool"} ],
  "defaultState": "off",
  "states": [
    { "name": "off", "length": 0.2, "loop": false, "tracks": [ { "target": "knob", "property": "position", "keys": [[0.0, [-1.0, 0.0]]] } ] },
    { "name": "on",  "length": 0.2, "loop": false, "tracks": [ { "target": "knob", "property": "position", "keys": [[0.0, [-1.0, 0.0]], [0.2, [1.0, 0.0]]] } ] }
  ],
  "transitions": [
    { "from": "off", "to": "on", "bool": "on", "value": true },
    { "from": "on", "to": "off", "bool": "on", "value": false }
  ]
})";

const char* SVG =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8" fill="#%s"/></svg>)";

class AnimatorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = MakeTempDir("anim");
        std::filesystem::create_directories(root + "/Animations/0");
        std::filesystem::create_directories(root + "/Pics");
        Write("Animations/0/Player.json", RUNNER);
        Write("Animations/Switch.json", SWITCH);
        Write("Animations/Broken.json",
              "{ \"states\": [ {\"name\": \"a\"} ], \"transitions\": [ {\"to\": \"b\", \"trigger\": \"x\"} ] }");
        char buf[256];
        std::snprintf(buf, sizeof buf, SVG, "00ff00");
        Write("Pics/alive.svg", buf);
        std::snprintf(buf, sizeof buf, SVG, "ff0000");
        Write("Pics/dead.svg", buf);
        Resources::SetRoot(root);
        AnimatorController::ClearCache();
        Picture::ClearCache();

        character = GameObject::Create("Character");
        body = GameObject::Create("body", character);
        bodySprite = body->AddComponent<Sprite>();
        legFront = GameObject::Create("legFront", character);
        foot = GameObject::Create("foot", GameObject::Create("legBack", character));
        animator = character->AddComponent<Animator>();
        animator->SetController(AnimatorController::Load("Animations/0/Player"));
        ASSERT_TRUE(animator->runtimeAnimatorController);
    }
    void TearDown() override {
        EngineTest::TearDown();
        AnimatorController::ClearCache();
        Picture::ClearCache();
        std::filesystem::remove_all(root);
    }
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root + "/" + rel) << text; }

    std::string root;
    GameObject *character, *body, *legFront, *foot;
    Sprite* bodySprite;
    Animator* animator;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndInterpolatesItsKeys) {
    // True before any frame has run: SetController starts the default state at once.
    EXPECT_TRUE(animator->IsInState("idle"));
    StepSeconds(0.25);
    // The bob rises from 0 to 1 over half a second, so a quarter second is halfway up.
    EXPECT_NEAR(body->localPosition.y, 0.5f, 1e-3);
    StepSeconds(0.25);
    EXPECT_NEAR(body->localPosition.y, 1.0f, 1e-3);
    StepSeconds(0.75);  // a looping state wraps: 1.25 s plays like 0.25 s
    EXPECT_NEAR(body->localPosition.y, 0.5f, 1e-3);
    ASSERT_TRUE(bodySprite->picture);
    EXPECT_EQ(bodySprite->picture->path(), "Pics/alive");
}

TEST_F(AnimatorTest, TriggersTakeTheirTransitionOnceAndAreConsumed) {
    animator->SetTrigger("run-trigger");
    EXPECT_TRUE(animator->IsTriggerSet("run-trigger"));
    Step();
    EXPECT_TRUE(animator->IsInState("run"));
    EXPECT_FALSE(animator->IsTriggerSet("run-trigger"));
    StepSeconds(0.5);
    EXPECT_NEAR(legFront->localEulerAngles.z, 20.f, 0.5f);
    EXPECT_NEAR(foot->localScale.x, 2.f, 0.03f);  // a nested target path
    EXPECT_NEAR(foot->localScale.y, 3.f, 0.05f);
    EXPECT_FLOAT_EQ(foot->localScale.z, 1.f);  // z is not animated
}

TEST_F(AnimatorTest, ATriggerThatLeadsNowhereFromTheCurrentStateIsDropped) {
    animator->SetTrigger("run-trigger");
    Step();
    float before = animator->stateTime();
    animator->SetTrigger("run-trigger");  // already running: nothing to take
    Step();
    EXPECT_TRUE(animator->IsInState("run"));
    EXPECT_GT(animator->stateTime(), before);  // the run was not restarted
    EXPECT_FALSE(animator->IsTriggerSet("run-trigger"));
    // ... so it cannot cut the next jump short.
    animator->SetTrigger("jump-trigger");
    Step();
    ASSERT_TRUE(animator->IsInState("jump"));
    // Ten frames are about 0.17 s, well short of the 0.5 s at which the jump would end by itself.
    Step(10);
    EXPECT_TRUE(animator->IsInState("jump"));
}

TEST_F(AnimatorTest, TwoTriggersInOneFrameTakeOneTransitionPerFrame) {
    animator->SetTrigger("run-trigger");
    animator->SetTrigger("jump-trigger");
    Step();
    // From idle both triggers have a transition. The run is taken first, and the jump trigger
    // stays set because it was usable but not used. The next frame takes it from run, through the
    // "any" transition. A trigger with no transition at all would have been dropped instead.
    EXPECT_TRUE(animator->IsInState("run"));
    Step();
    EXPECT_TRUE(animator->IsInState("jump"));
}

TEST_F(AnimatorTest, ExitTimeLeavesANonLoopingStateAtItsEndCarryingTheRest) {
    animator->SetTrigger("jump-trigger");
    Step();
    ASSERT_TRUE(animator->IsInState("jump"));
    // An exit time is a fraction of the state's length: 1.0 of 0.5 s is reached at frame 30, so
    // frame 29 is the last one still in the jump.
    Step(29);  // 29/60 s < 0.5 s
    EXPECT_TRUE(animator->IsInState("jump"));
    // The scale goes from 1 to 2 in 30 frames, which puts frame 29 at 1 + 29/30.
    EXPECT_NEAR(character->localScale.x, 1 + 29.f / 30, 1e-3);
    Step(1);
    EXPECT_TRUE(animator->IsInState("run"));
    Step(30);
    // Frame 30 landed on the end of the jump, so the run began at 0 and 30 more frames make 0.5 s.
    EXPECT_NEAR(animator->stateTime(), 0.5f, 1e-3);
}

TEST_F(AnimatorTest, NonLoopingStateHoldsItsLastValues) {
    animator->SetTrigger("die-trigger");
    Step();
    StepSeconds(0.5);
    // A picture cannot be blended, so it changes in one go when the key at 0.5 s is reached.
    EXPECT_EQ(bodySprite->picture->path(), "Pics/dead");  // sprite keys step
    // Runs far past the one-second length. No exit time leads out of this state, so it stays at
    // its end with the alpha at 0 until a trigger comes.
    StepSeconds(3);
    EXPECT_TRUE(animator->IsInState("die"));
    EXPECT_FLOAT_EQ(bodySprite->color.a, 0.f);
    animator->SetTrigger("revive-trigger");
    Step();
    EXPECT_TRUE(animator->IsInState("idle"));
    // Idle has its own picture key at time 0, so the living picture is back in the very frame that
    // enters the state.
    EXPECT_EQ(bodySprite->picture->path(), "Pics/alive");
}

TEST_F(AnimatorTest, PlaybackSpeedScalesTime) {
    struct Case {
        float speed;
        int framesToKey;
    } cases[] = {{1, 30}, {2, 15}, {0.5f, 60}, {0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        animator->Play("idle");
        animator->speed = c.speed;
        body->localPosition.y = 0;
        // The bob's top key is at 0.5 s of state time.
        int frames = 0;
        while (frames < 200 && body->localPosition.y < 1.0f - 1e-4f) {
            Step();
            ++frames;
        }
        EXPECT_EQ(c.framesToKey < 0 ? 200 : frames, c.framesToKey < 0 ? 200 : c.framesToKey);
    }
}

TEST_F(AnimatorTest, FrozenGameFreezesAnimationUnlessUnscaled) {
    animator->SetTrigger("run-trigger");
    Step();
    Time::SetTimeScale(0);
    float t = animator->stateTime();
    Step(30);
    EXPECT_FLOAT_EQ(animator->stateTime(), t);
    animator->useUnscaledTime = true;
    Step(30);
    // Real time goes on while the game's time stands still: 30 frames add half a second to the
    // time at which the state was frozen.
    EXPECT_NEAR(animator->stateTime(), t + 0.5f, 1e-3);
}

TEST_F(AnimatorTest, BooleansTakeTheirTransitionWhileTheyHoldTheValue) {
    GameObject* sw = GameObject::Create("soundToggle");
    GameObject* knob = GameObject::Create("knob", sw);
    auto* a = sw->AddComponent<Animator>();
    a->useUnscaledTime = true;
    a->SetBool("on", true);  // set before the controller: kept
    // Assigning the field takes effect in the next frame. That one step starts "off", finds the
    // boolean already true and moves on to "on".
    a->runtimeAnimatorController = AnimatorController::Load("Animations/Switch");
    Step();
    EXPECT_TRUE(a->IsInState("on"));
    StepSeconds(0.5);
    // The slide takes 0.2 s and does not loop, so after half a second the knob rests on its last
    // key.
    EXPECT_FLOAT_EQ(knob->localPosition.x, 1.f);
    a->SetBool("on", false);
    Step();
    EXPECT_TRUE(a->IsInState("off"));
    EXPECT_FLOAT_EQ(knob->localPosition.x, -1.f);
    // With the boolean still false, only the way from "on" to "off" fits, and the switch is no
    // longer in "on". A steady value therefore does not make the states alternate.
    Step(10);
    EXPECT_TRUE(a->IsInState("off"));  // the boolean stays; no trigger-like consumption
    EXPECT_FALSE(a->GetBool("on"));
}

TEST_F(AnimatorTest, ReplacingTheControllerStartsItsDefaultState) {
    animator->SetTrigger("run-trigger");
    Step();
    ASSERT_TRUE(animator->IsInState("run"));
    // The switch's tracks move a child called "knob", which the runner does not have, so one is
    // added for the new controller to act on.
    GameObject::Create("knob", character);
    animator->runtimeAnimatorController = AnimatorController::Load("Animations/Switch");
    Step();
    EXPECT_TRUE(animator->IsInState("off"));
    EXPECT_FLOAT_EQ(character->Find("knob")->localPosition.x, -1.f);
    // In contrast to the assignment above, this call needs no step: the default state is current
    // as soon as it returns.
    animator->SetController(AnimatorController::Load("Animations/0/Player"));
    EXPECT_TRUE(animator->IsInState("idle"));
}

TEST_F(AnimatorTest, MissingOrBrokenControllerLeavesTheObjectUnanimated) {
    body->localPosition = {3, 4, 0};
    // Loaded twice on purpose. The single log entry expected below shows that a missing controller
    // is reported once, not at every attempt.
    animator->SetController(AnimatorController::Load("Animations/9/Player"));
    animator->SetController(AnimatorController::Load("Animations/9/Player"));
    EXPECT_FALSE(animator->runtimeAnimatorController);
    // With no controller, setting a trigger and stepping must both be harmless: the position set
    // above stays, and the state name is empty.
    animator->SetTrigger("run-trigger");
    Step(10);
    EXPECT_EQ(body->localPosition, Vec3(3, 4, 0));
    EXPECT_EQ(animator->currentStateName(), "");
    EXPECT_EQ(CountLogged("animator controller not found: Animations/9/Player"), 1u);

    // Here the file exists but cannot be used. Load logs the problem and returns an empty result,
    // where Parse throws, so a bad file does not stop the game.
    EXPECT_FALSE(AnimatorController::Load("Animations/Broken"));
    EXPECT_EQ(CountLogged("animator controller Animations/Broken:"), 1u);
}

TEST_F(AnimatorTest, FormatErrorsNameTheFileAndTheProblem) {
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"{", "x.json"},
        {R"({"states": []})", "no states"},
        {R"({"states": [{"name": "a", "tracks": [{"property": "colour", "keys": [[0, 1]]}]}]})", "unknown property"},
        {R"({"states": [{"name": "a", "tracks": [{"property": "position", "keys": [[0, 1]]}]}]})", "[x, y]"},
        {R"({"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "b", "exitTime": 1}]})", "unknown state b"},
        {R"({"states": [{"name": "a"}], "transitions": [{"to": "a", "trigger": "t"}]})", "unknown parameter t"},
        {R"({"states": [{"name": "a"}, {"name": "b"}], "transitions": [{"from": "a", "to": "b"}]})", "no condition"},
        {R"({"states": [{"name": "a", "length": 0}]})", "length above 0"},
    };
    for (const Case& c : cases) {
        try {
            AnimatorController::Parse(c.text, "x.json");
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("x.json"), std::string::npos) << e.what();
        }
    }
}

TEST_F(AnimatorTest, ACopiedTemplateAnimatesItsOwnChildren) {
    // The original is already running when it is copied, so a copy that shared or inherited its
    // state would be seen in "run" below.
    animator->SetTrigger("run-trigger");
    Step();
    GameObject* copy = GameObject::Clone(*character);
    auto* a = copy->GetComponent<Animator>();
    ASSERT_NE(a, animator);
    Step();
    EXPECT_TRUE(a->IsInState("idle"));  // starts afresh
    a->SetTrigger("run-trigger");
    StepSeconds(0.5);
    // The half second includes the frame that takes the transition, so the run is 29 frames old
    // and the leg at about 19.3 degrees; hence the wider tolerance of 1.
    EXPECT_NEAR(copy->Find("legFront")->localEulerAngles.z, 20.f, 1.f);
    EXPECT_TRUE(animator->IsInState("run"));
}
}  // namespace
