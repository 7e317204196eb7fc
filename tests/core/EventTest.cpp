/*
 * Checks which listeners an Event calls, in what order, and when one drops out. Recorder
 * components append their tag to a vector owned by the test, so its content shows both the calls
 * and their order. A listener is registered with an owner, either a component with one of its
 * member functions or a GameObject with a lambda, and a destroyed owner silences it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "tests/support/EngineTest.h"

namespace {
struct Recorder : Cloneable<Recorder> {
    // Set by the test before the event is raised; Hit and HitWith use it without a null check.
    std::vector<std::string>* out = nullptr;
    std::string tag;
    void Hit() { out->push_back(tag); }
    void HitWith(std::string s) { out->push_back(tag + ":" + s); }
};

class EventTest : public EngineTest {};

TEST_F(EventTest, ListenerRemovedDuringRaiseStillRunsAndAddedOneDoesNot) {
    std::vector<std::string> calls;
    Event<> ev;
    GameObject* g = GameObject::Create("g");
    auto* a = g->AddComponent<Recorder>();
    auto* b = g->AddComponent<Recorder>();
    auto* c = g->AddComponent<Recorder>();
    a->out = b->out = c->out = &calls;
    a->tag = "a";
    b->tag = "b";
    c->tag = "c";
    // Registered before b, so b's turn is still to come when this lambda removes it. The raise
    // works on the listeners present when it began.
    ev.AddListener(g, std::function<void()>([&] {
                       calls.push_back("first");
                       ev.RemoveListener(b, &Recorder::Hit);  // b is still called in this raise
                       ev.AddListener(c, &Recorder::Hit);     // c is not
                   }));
    ev.AddListener(b, &Recorder::Hit);
    ev.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "b"}));
    calls.clear();
    ev.Invoke();  // now: the lambda, then c (b removed); the lambda adds another c
    // The c added during this second raise is again left out, so c appears once although it is now
    // registered twice.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "c"}));
}

TEST_F(EventTest, DestroyedOwnerIsSkipped) {
    std::vector<std::string> calls;
    Event<std::string> ev;
    GameObject* g1 = GameObject::Create("g1");
    GameObject* g2 = GameObject::Create("g2");
    auto* r1 = g1->AddComponent<Recorder>();
    auto* r2 = g2->AddComponent<Recorder>();
    r1->out = r2->out = &calls;
    r1->tag = "1";
    r2->tag = "2";
    ev.AddListener(r1, &Recorder::HitWith);
    ev.AddListener(r2, &Recorder::HitWith);
    GameObject::Destroy(g1);
    Step();  // destroys take effect at the end of the frame
    ev.Invoke("x");
    EXPECT_EQ(calls, (std::vector<std::string>{"2:x"}));
    // Read after Invoke, so this holds whether the dead entry goes at the destroy or during the
    // raise.
    EXPECT_EQ(ev.ListenerCount(), 1u);
}

TEST_F(EventTest, RemoveThenAddRegistersOnceAndTokensRemoveLambdas) {
    std::vector<std::string> calls;
    Event<> ev;
    GameObject* g = GameObject::Create("g");
    auto* r = g->AddComponent<Recorder>();
    r->out = &calls;
    r->tag = "r";
    for (int i = 0; i < 3; ++i) {
        // The first pass removes a listener that was never added, which must do nothing. Each
        // later pass takes out the one before it, leaving a single registration.
        ev.RemoveListener(r, &Recorder::Hit);
        ev.AddListener(r, &Recorder::Hit);
    }
    auto token = ev.AddListener(g, std::function<void()>([&] { calls.push_back("lambda"); }));
    ev.AddListener(g, std::function<void()>([&] { calls.push_back("lambda2"); }));
    // Two std::function objects cannot be compared, so the token is what tells this lambda from
    // lambda2.
    ev.RemoveListener(token);
    ev.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"r", "lambda2"}));
}

TEST_F(EventTest, AddedTwiceRunsTwiceAndRemoveAllKeepsPersistent) {
    std::vector<std::string> calls;
    Event<> ev;
    GameObject* g = GameObject::Create("g");
    auto* r = g->AddComponent<Recorder>();
    r->out = &calls;
    r->tag = "r";
    ev.AddListener(r, &Recorder::Hit);
    ev.AddListener(r, &Recorder::Hit);
    ev.Invoke();
    EXPECT_EQ(calls.size(), 2u);
    auto* p = g->AddComponent<Recorder>();
    p->out = &calls;
    p->tag = "p";
    ev.AddPersistentListener(p, &Recorder::Hit);
    // Drops both registrations of r and leaves p, which was added as persistent.
    ev.RemoveAllListeners();
    calls.clear();
    ev.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"p"}));
}

TEST_F(EventTest, ThrowingListenerIsLoggedAndOthersRun) {
    int after = 0;
    Event<> ev;
    GameObject* g = GameObject::Create("g");
    // Registered first, so the counting listener runs only if the raise carries on after the
    // throw.
    ev.AddListener(g, std::function<void()>([] { throw std::runtime_error("boom"); }));
    ev.AddListener(g, std::function<void()>([&] { ++after; }));
    ev.Invoke();
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(Logged("exception in listener: boom"));
}
}  // namespace
