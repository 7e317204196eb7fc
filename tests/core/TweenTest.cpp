/*
 * Checks the easing curves at fixed points, then runs tweens on fresh game objects by stepping the
 * engine's clock and reading the animated values back. Steps add up within a test, so each
 * expected value follows from the total time stepped since the tween began. Completion lambdas
 * count into locals by reference.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "platform/render/Sprite.h"
#include "platform/ui/CanvasGroup.h"
#include "tests/support/EngineTest.h"

namespace {
class TweenTest : public EngineTest {};

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};
TEST(Ease, SamplePoints) {
    // InOutQuad gives 2 * 0.25^2 = 0.125 at 0.25 and mirrors it to 1 - 0.125 = 0.875 at 0.75;
    // OutSine at 0.5 is sin(45 degrees).
    const EaseCase cases[] = {
        {Ease::Linear, 0.25f, 0.25f},  {Ease::Linear, 1.f, 1.f},         {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.5f, 0.5f}, {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::OutSine, 0.5f, 0.70710677f},
        {Ease::OutSine, 1.f, 1.f},     {Ease::OutSine, 0.f, 0.f},
    };
    for (const auto& c : cases) EXPECT_NEAR(ApplyEase(c.ease, c.t), c.expected, 1e-5) << int(c.ease) << " at " << c.t;
}

TEST_F(TweenTest, MoveReachesTargetAndCallsCompletionOnce) {
    GameObject* g = GameObject::Create("g");
    int done = 0;
    Tween::Move(g, {10, 0, 0}, 1.0f).OnComplete([&] { ++done; });
    StepSeconds(0.5);
    EXPECT_NEAR(g->Position().x, 5, 0.01);
    // 1.1 s in total overshoots the 1 s tween, so the value must stop exactly at 10 and the
    // callback must not repeat.
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(g->Position().x, 10);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Tween::RunningCount(), 0u);
}

TEST_F(TweenTest, PingPongGoesThereAndBack) {
    GameObject* g = GameObject::Create("g");
    g->localScale = {4, 4, 4};
    bool done = false;
    // The 0.5 s covers one leg: 4.8 at 0.5 s, halfway back at 0.75 s, and completion only after
    // the return, before 1.05 s.
    Tween::Scale(g, {4.8f, 4.8f, 4.8f}, 0.5f).SetPingPong().OnComplete([&] { done = true; });
    StepSeconds(0.5);
    EXPECT_NEAR(g->localScale.x, 4.8, 0.02);
    StepSeconds(0.25);
    EXPECT_NEAR(g->localScale.x, 4.4, 0.02);
    EXPECT_FALSE(done);
    StepSeconds(0.3);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(g->localScale.x, 4);
}

TEST_F(TweenTest, RotationTakesTheShorterWay) {
    GameObject* g = GameObject::Create("g");
    g->localEulerAngles = {0, 0, 350};
    // From 350 to 10 is +20 the short way and -340 the long way, so halfway is 360 or 180.
    Tween::RotateLocal(g, {0, 0, 10}, 1.0f);
    StepSeconds(0.5);
    float z = math::Repeat360(g->localEulerAngles.z);
    EXPECT_TRUE(z < 1 || z > 359) << z;  // through 0, not through 180
    StepSeconds(0.6);
    EXPECT_NEAR(math::Repeat360(g->localEulerAngles.z), 10, 1e-3);
}

TEST_F(TweenTest, CancelByHandleAndByTargetNeverCallsBack) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    int done = 0;
    TweenHandle ha = Tween::Move(a, {1, 0, 0}, 1.f).OnComplete([&] { ++done; });
    Tween::Move(b, {1, 0, 0}, 1.f).OnComplete([&] { ++done; });
    Tween::Scale(b, {2, 2, 2}, 1.f).OnComplete([&] { ++done; });
    Step();
    ha.Cancel();
    Tween::CancelAll(b);
    EXPECT_FALSE(ha.IsRunning());
    EXPECT_FALSE(Tween::IsTweening(b));
    // Longer than the 1 s durations, so a tween that survived its cancel would finish and raise
    // the count.
    StepSeconds(1.5);
    EXPECT_EQ(done, 0);
    // Cancelling leaves the object where the single step put it, without jumping to the target at
    // 1.
    EXPECT_LT(a->Position().x, 0.1f);
}

TEST_F(TweenTest, DestroyedTargetStopsWithoutCallback) {
    GameObject* a = GameObject::Create("a");
    int done = 0;
    Tween::Alpha(a, 0, 0.5f).OnComplete([&] { ++done; });
    GameObject::Destroy(a);
    StepSeconds(1);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Tween::RunningCount(), 0u);
}

TEST_F(TweenTest, RealtimeTweenRunsWhileTimeIsFrozenAndDelayWaits) {
    GameObject* g = GameObject::Create("g");
    auto* group = g->AddComponent<CanvasGroup>();
    group->alpha = 0;
    auto* sprite = GameObject::Create("s", g)->AddComponent<Sprite>();
    Time::SetTimeScale(0);
    Tween::CanvasAlpha(group, 1, 0.5f).SetRealtime();
    Tween::SpriteColor(sprite, Color{1, 0, 0, 1}, 0.5f);  // game time: frozen
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_FLOAT_EQ(sprite->color.g, 1);
    Time::SetTimeScale(1);
    float seen = -1;
    Tween::Value(g, 0, 10, 1.f, [&](float v) { seen = v; }).SetDelay(0.5f);
    // Still inside the 0.5 s delay: the setter must not run even with the start value 0, or the -1
    // would be overwritten.
    StepSeconds(0.4);
    EXPECT_LT(seen, 0);
    StepSeconds(0.6);
    EXPECT_NEAR(seen, 5, 0.3);
    EXPECT_NEAR(sprite->color.g, 0, 1e-4);
}

TEST_F(TweenTest, ObjectAlphaReachesEverySpriteBelow) {
    GameObject* g = GameObject::Create("g");
    auto* s1 = g->AddComponent<Sprite>();
    // Two levels down, below an object without a sprite, so reaching only direct children would
    // fail.
    auto* s2 = GameObject::Create("c", GameObject::Create("b", g))->AddComponent<Sprite>();
    Tween::Alpha(g, 0.25f, 0.2f);
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(s1->color.a, 0.25f);
    EXPECT_FLOAT_EQ(s2->color.a, 0.25f);
}
}  // namespace
