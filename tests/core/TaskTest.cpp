/*
 * Runs coroutine tasks frame by frame and checks when they resume and what ends them. Each
 * coroutine reports through a reference to a log, flag or counter in the test body, which the test
 * compares after stepping an exact number of frames or seconds. StartTask runs a task up to its
 * first wait before returning, so the expected counts include that first run as well as the
 * frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Task.h"
#include "platform/core/Time.h"
#include "tests/support/EngineTest.h"

namespace {
// An empty component: the tests only need something that can own tasks and be destroyed or
// deactivated.
struct Host : Cloneable<Host> {};

class TaskTest : public EngineTest {
protected:
    Host* host = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
};

Task Sequence(std::vector<std::string>& log) {
    log.push_back("start");
    co_await NextFrame();
    log.push_back("frame");
    co_await WaitForSeconds(0.5);
    log.push_back("half");
}

TEST_F(TaskTest, RunsAtOnceUpToFirstWaitThenResumesNextFrame) {
    std::vector<std::string> log;
    TaskHandle h = host->StartTask(Sequence(log));
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    EXPECT_TRUE(h.IsRunning());
    Step();
    EXPECT_EQ(log.size(), 2u);
    Step(29);  // 29 frames: 0.483 s
    EXPECT_EQ(log.size(), 2u);
    // The half second began in the first frame, so the 30th frame after it (30/60 = 0.5 s) is the
    // one that ends the wait.
    Step();
    EXPECT_EQ(log.back(), "half");
    EXPECT_FALSE(h.IsRunning());
}

Task GameWait(bool& done) {
    co_await WaitForSeconds(1.0);
    done = true;
}
Task RealWait(bool& done) {
    co_await WaitForSecondsRealtime(1.0);
    done = true;
}

TEST_F(TaskTest, GameTimeWaitsStandStillAtTimeScaleZeroButRealTimeGoesOn) {
    bool game = false, real = false;
    // Both waits start before the scale drops to 0, and no frame passes in between, so the game
    // wait still has its full second left when the scale returns to 1.
    host->StartTask(GameWait(game));
    host->StartTask(RealWait(real));
    Time::SetTimeScale(0);
    StepSeconds(2);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    Time::SetTimeScale(1);
    StepSeconds(1.1);
    EXPECT_TRUE(game);
}

Task Until(int& counter, bool& done) {
    co_await WaitUntil([&] { return counter >= 3; });
    done = true;
}
Task Child(bool& childDone) {
    co_await WaitForSeconds(0.2);
    childDone = true;
}
Task Parent(Host* h, bool& childDone, bool& parentDone) {
    TaskHandle c = h->StartTask(Child(childDone));
    co_await WaitForTask(c);
    // Copies the child's flag instead of setting true, so resuming before the child has finished
    // would leave parentDone false.
    parentDone = childDone;
}

TEST_F(TaskTest, WaitUntilAndWaitForAnotherTask) {
    int counter = 0;
    bool done = false;
    host->StartTask(Until(counter, done));
    // The counter goes up after each step, so the three frames see 0, 1 and 2; the step after the
    // loop is the first to see 3.
    for (int i = 0; i < 3; ++i) {
        Step();
        EXPECT_FALSE(done);
        ++counter;
    }
    Step();
    EXPECT_TRUE(done);
    bool childDone = false, parentDone = false;
    host->StartTask(Parent(host, childDone, parentDone));
    StepSeconds(0.4);
    EXPECT_TRUE(parentDone);
}

// Counts before it waits: 1 when started, then one more per frame. The coroutine keeps the
// reference, not the int, so the int must outlive the last resume.
Task Forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame();
    }
}

TEST_F(TaskTest, TaskEndsWithItsComponentAndOnDeactivation) {
    int a = 0, b = 0;
    host->StartTask(Forever(a));
    auto* other = GameObject::Create("other")->AddComponent<Host>();
    other->StartTask(Forever(b));
    Step(2);
    GameObject::Destroy(host->gameObject());
    other->gameObject()->SetActive(false);
    Step(3);
    EXPECT_EQ(a, 3);  // ran at start and in the frame of the destroy
    EXPECT_EQ(b, 3);  // deactivated before that frame's task phase ran it a 4th time
}

Task Throws() {
    co_await NextFrame();
    throw std::runtime_error("task failed");
}

TEST_F(TaskTest, ExceptionEndsOnlyThatTask) {
    int ticks = 0;
    TaskHandle bad = host->StartTask(Throws());
    host->StartTask(Forever(ticks));
    // Throws fails in the first of these frames; 1 + 2 = 3 ticks show that the other task missed
    // neither.
    Step(2);
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(Logged("exception in task: task failed"));
}

Task EndFrame(std::vector<std::string>& log) {
    co_await EndOfFrame();
    log.push_back("end-of-frame");
}

TEST_F(TaskTest, SceneTaskEndsWithTheScene) {
    SceneManager::Register("A", [](Scene&) {});
    SceneManager::LoadScene("A");
    Step();
    int ticks = 0;
    SceneManager::ActiveScene()->StartTask(Forever(ticks));
    Step(2);
    // Loading the same name again still replaces the scene, and its task goes with the old one: 1
    // at the start, 2 frames, 1 in the loading frame, then nothing.
    SceneManager::LoadScene("A");
    Step(3);
    EXPECT_EQ(ticks, 4);  // the frame that asked for the load still runs its tasks
    SceneManager::ClearRegistry();
}

TEST_F(TaskTest, StopAndEndOfFrame) {
    int ticks = 0;
    TaskHandle h = host->StartTask(Forever(ticks));
    // Stopped before any frame, so only the run inside StartTask is counted.
    h.Stop();
    Step(2);
    EXPECT_EQ(ticks, 1);
    std::vector<std::string> log;
    host->StartTask(EndFrame(log));
    Step();
    EXPECT_EQ(log.size(), 1u);
}
}  // namespace
