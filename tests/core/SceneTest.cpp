/*
 * Checks when a scene change happens and what lives through it. The fixture registers two small
 * scenes and steps one frame, so each test starts in First; the test then asks for a load, steps
 * again and looks at the result. Until that step the old scene is still the active one. The
 * registry outlives a single test, so it is cleared both before and after.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "tests/support/EngineTest.h"

namespace {
// Adds one to the int it points at when destroyed; with a null pointer nothing is counted.
struct Marker : Cloneable<Marker> {
    int* destroyed = nullptr;
    void OnDestroy() override {
        if (destroyed) ++*destroyed;
    }
};

class SceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::ClearRegistry();
        // Registration order gives the build index: First gets 0, which LoadScene(0) below relies
        // on, and 7 stays unknown.
        SceneManager::Register("First", [](Scene&) { GameObject::Create("first-root"); });
        SceneManager::Register("Second", [](Scene&) { GameObject::Create("second-root"); });
        SceneManager::LoadScene(0);
        Step();
    }
    void TearDown() override {
        SceneManager::ClearRegistry();
        EngineTest::TearDown();
    }
    // Counted by the markers' OnDestroy. Members, not locals of a test body: a kept-alive object
    // lives until TearDown resets the engine, after the body has returned.
    int plainDestroyed = 0;
    int keptDestroyed = 0;
};

TEST_F(SceneTest, LoadTakesEffectAtEndOfFrameAndKeptAliveObjectsMoveOn) {
    EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
    EXPECT_EQ(SceneManager::ActiveScene()->buildIndex(), 0);
    GameObject* plain = GameObject::Create("plain");
    plain->AddComponent<Marker>()->destroyed = &plainDestroyed;
    GameObject* kept = GameObject::Create("kept");
    kept->AddComponent<Marker>()->destroyed = &keptDestroyed;
    kept->KeepAlive();
    Ref<GameObject> plainRef(plain), keptRef(kept);
    // Ten seconds is far more than the one frame stepped below, so a running count of 0 there
    // means the load ended the tween.
    Tween::Move(plain, {5, 5, 0}, 10);

    SceneManager::LoadScene("Second");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "First");  // not yet
    EXPECT_TRUE(plainRef);
    Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");
    EXPECT_FALSE(plainRef);
    EXPECT_TRUE(keptRef);
    EXPECT_EQ(plainDestroyed, 1);
    EXPECT_EQ(keptDestroyed, 0);
    EXPECT_EQ(Tween::RunningCount(), 0u);
    EXPECT_NE(SceneManager::ActiveScene()->FindObject("second-root"), nullptr);
    EXPECT_EQ(SceneManager::ActiveScene()->FindObject("first-root"), nullptr);
}

TEST_F(SceneTest, LoadingPutsTheTimeScaleBackToOne) {
    Time::SetTimeScale(0);
    SceneManager::ReloadActiveScene();
    Step();
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndIgnored) {
    SceneManager::LoadScene("Nope");
    SceneManager::LoadScene(7);
    Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
    EXPECT_TRUE(Logged("scene Nope is not registered"));
}
}  // namespace
