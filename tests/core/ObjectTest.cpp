/*
 * Pins down how GameObjects and components live: the order of lifecycle calls, when a destroy
 * takes effect, what a clone shares with its source, how children are found and ordered, and which
 * components are updated. Most tests build a few objects, run frames with Step and compare
 * counters or recorded calls. The random-edit test instead compares the engine's kept state with
 * plain walks of the tree, so a flag or list left stale by some mix of edits shows up. The
 * recorded calls sit in globals, which must be cleared before each stretch that is compared.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "tests/support/EngineTest.h"

namespace {
std::vector<std::string> g_calls;

// Records each callback as tag and name. Awake and OnEnable can run inside AddComponent, before
// the test can set the tag, and are then recorded with an empty one.
struct Lifecycle : Cloneable<Lifecycle> {
    std::string tag;
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

// Has one reference into its own template and one out of it, so a clone can be checked for
// redirecting the first and keeping the second.
struct Holder : Cloneable<Holder> {
    Ref<GameObject> child;
    Ref<GameObject> outside;
    Event<> clicked;
    int hits = 0;
    void Hit() { ++hits; }
};

struct Thrower : Cloneable<Thrower> {
    void Update() override { throw std::runtime_error("update failed"); }
};
struct Counter : Cloneable<Counter> {
    int updates = 0;
    void Update() override { ++updates; }
};

class ObjectTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_calls.clear();
    }
};

TEST_F(ObjectTest, LifecycleOrderAndStartBeforeFirstUpdate) {
    GameObject* g = GameObject::Create("g");
    auto* c = g->AddComponent<Lifecycle>();
    c->tag = "c";
    EXPECT_EQ(g_calls, (std::vector<std::string>{".Awake", ".OnEnable"}));  // tag set after Awake
    g_calls.clear();
    Step(2);
    // Start runs once, in the first frame and ahead of that frame's Update.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Start", "c.Update", "c.Update"}));
    g_calls.clear();
    GameObject::Destroy(g);
    EXPECT_TRUE(g_calls.empty());  // deferred to the end of the frame
    Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable", "c.OnDestroy"}));
}

TEST_F(ObjectTest, StartWaitsUntilTheObjectIsFirstActive) {
    GameObject* panel = GameObject::Create("panel");
    // Deactivated before the component is added, so AddComponent runs Awake but holds back
    // OnEnable.
    panel->SetActive(false);
    auto* c = panel->AddComponent<Lifecycle>();
    c->tag = "p";
    Step(3);
    EXPECT_EQ(g_calls, (std::vector<std::string>{".Awake"}));
    // Activating brings OnEnable; Start follows in the next frame, just before the first Update.
    panel->SetActive(true);
    Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{".Awake", "p.OnEnable", "p.Start", "p.Update"}));
    g_calls.clear();
    // Switching off and on between frames repeats OnDisable and OnEnable, but Start does not run a
    // second time.
    panel->SetActive(false);
    panel->SetActive(true);
    Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable", "p.OnEnable", "p.Update"}));
}

TEST_F(ObjectTest, WeakRefEmptyAfterDestroyAndSlotReuseDoesNotAlias) {
    GameObject* a = GameObject::Create("a");
    Ref<GameObject> ref(a);
    GameObject::Destroy(a);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    EXPECT_TRUE(a->IsDestroyed());
    Step();
    EXPECT_FALSE(ref);
    // New objects may reuse the slot; the old ref still reads as empty.
    for (int i = 0; i < 10; ++i) GameObject::Create("n" + std::to_string(i));
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(ObjectTest, DestroyedChildLeavesCountAtEndOfFrame) {
    GameObject* p = GameObject::Create("p");
    GameObject* c = GameObject::Create("c", p);
    GameObject::Create("d", p);
    GameObject::Destroy(c);
    // A child marked for destruction still counts and keeps its index until the frame ends; only
    // then does d move from index 1 to 0.
    EXPECT_EQ(p->childCount(), 2u);
    Step();
    EXPECT_EQ(p->childCount(), 1u);
    EXPECT_EQ(p->GetChild(0)->name, "d");
}

TEST_F(ObjectTest, CloneRedirectsInnerRefsAndKeepsOnlyPersistentListeners) {
    GameObject* outside = GameObject::Create("outside");
    GameObject* tpl = GameObject::Create("tpl");
    GameObject* child = GameObject::Create("child", tpl);
    auto* h = tpl->AddComponent<Holder>();
    h->child = child;
    h->outside = outside;
    // The target is the template's own component, so the clone's listener has to be pointed at the
    // clone's Holder.
    h->clicked.AddPersistentListener(h, &Holder::Hit);
    int runtime = 0;
    h->clicked.AddListener(tpl, std::function<void()>([&] { ++runtime; }));

    GameObject* copy = GameObject::Clone(*tpl);
    auto* hc = copy->GetComponent<Holder>();
    ASSERT_NE(hc, nullptr);
    // The inner reference must lead to the copied child, not to the template's.
    EXPECT_EQ(hc->child.Get(), copy->Find("child"));
    EXPECT_NE(hc->child.Get(), child);
    EXPECT_EQ(hc->outside.Get(), outside);  // refs outside the template stay
    hc->clicked.Invoke();
    EXPECT_EQ(hc->hits, 1);  // the persistent listener now calls the copy
    EXPECT_EQ(h->hits, 0);
    EXPECT_EQ(runtime, 0);  // run-time listeners are not copied
}

TEST_F(ObjectTest, ExceptionInOneUpdateDoesNotStopOthers) {
    GameObject* g = GameObject::Create("g");
    g->AddComponent<Thrower>();
    auto* c = GameObject::Create("h")->AddComponent<Counter>();
    Step(3);
    EXPECT_EQ(c->updates, 3);
    // One log line per frame: a component that throws is not switched off and is called again in
    // the next frame.
    EXPECT_EQ(CountLogged("exception in Update: update failed"), 3u);
}

TEST_F(ObjectTest, FindByPathAndIndexAndSiblingOrder) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root);
    GameObject* b = GameObject::Create("B", a);
    GameObject::Create("C", root);
    // The path is relative to the object asked and leaves out its own name, unlike Path(), which
    // starts at the root.
    EXPECT_EQ(root->Find("A/B"), b);
    EXPECT_EQ(root->Find("A/X"), nullptr);
    EXPECT_EQ(root->GetChild(1)->name, "C");
    // An index past the end gives null.
    EXPECT_EQ(root->GetChild(5), nullptr);
    // The children were A, C and are now C, A.
    a->SetAsLastSibling();
    EXPECT_EQ(root->GetChild(1), a);
    GameObject* d = GameObject::Create("D", root);  // C, A, D
    d->SetAsFirstSibling();                         // D, C, A
    EXPECT_EQ(root->GetChild(0), d);
    EXPECT_EQ(root->GetChild(1)->name, "C");
    EXPECT_EQ(root->GetChild(2), a);
    d->SetSiblingIndex(1);  // C, D, A
    EXPECT_EQ(root->GetChild(0)->name, "C");
    EXPECT_EQ(root->GetChild(1), d);
    EXPECT_EQ(b->Path(), "Root/A/B");
}

TEST_F(ObjectTest, FindObjectOfTypeIncludesKeptAliveObjects) {
    auto* c = GameObject::Create("mgr")->AddComponent<Counter>();
    c->gameObject()->KeepAlive();
    EXPECT_EQ(Engine::FindObjectOfType<Counter>(), c);
    // A type with no instance gives null.
    EXPECT_EQ(Engine::FindObjectOfType<Holder>(), nullptr);
}
}  // namespace

// The kept state (active in the hierarchy, the update list, the world transform stamp) against a
// walk of the tree after every few of 3000 random edits: objects made, copied, destroyed,
// (de)activated, reparented, reordered and kept alive, components added, enabled and disabled,
// local transforms changed.
namespace {
std::vector<std::string> g_updated;
struct Named : Cloneable<Named> {
    std::string label;
    void Update() override { g_updated.push_back(label); }
};

// Counts g's own flag and those of all its ancestors; one switched-off ancestor is enough to make
// the answer false.
bool WalkActive(const GameObject* g) {
    for (; g; g = g->parent())
        if (!g->activeSelf()) return false;
    return true;
}

// Gives the order Update must follow: an object's components in their own order, then its children
// in sibling order. An inactive or destroyed object cuts off its whole subtree.
void WalkUpdates(const GameObject* g, std::vector<std::string>& out) {
    if (!g->activeSelf() || g->IsDestroyed()) return;
    for (auto& c : g->components())
        if (auto* n = dynamic_cast<Named*>(c.get()); n && n->enabled() && !n->isDestroying()) out.push_back(n->label);
    for (size_t i = 0; i < g->childCount(); ++i) WalkUpdates(g->GetChild(i), out);
}

// World transform and stamp of an object as last read, kept to compare with the next round.
struct Pose {
    Vec3 position, scale;
    Quat rotation;
    uint64_t stamp;
};
}  // namespace

TEST_F(ObjectTest, KeptHierarchyStateMatchesAWalkThroughRandomEdits) {
    std::mt19937 rng(2024);
    // Returns 0 to n - 1. n must not be 0, since n - 1 would wrap round to the largest size_t; the
    // loop below checks for an empty list first.
    auto pick = [&](size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(rng)); };
    // Weak references, so an object that is gone reads as null here instead of leaving a dangling
    // pointer.
    std::vector<Ref<GameObject>> objects;
    int labels = 0;
    auto live = [&] {
        std::vector<GameObject*> out;
        for (auto& r : objects)
            if (GameObject* g = r.Get(); g && !g->IsDestroyed()) out.push_back(g);
        return out;
    };
    // The running number keeps the labels of components made here distinct, so a wrong order shows
    // as well as a missing call.
    auto addNamed = [&](GameObject* g) { g->AddComponent<Named>()->label = "c" + std::to_string(labels++); };
    auto make = [&](GameObject* parent) {
        GameObject* g = GameObject::Create("o" + std::to_string(objects.size()), parent);
        g->localPosition = {float(pick(5)), float(pick(5)), 0};
        addNamed(g);
        objects.emplace_back(g);
        return g;
    };
    for (int i = 0; i < 12; ++i) make(nullptr);
    std::unordered_map<ObjectId, Pose, decltype([](ObjectId id) { return std::hash<uint32_t>()(id.index); })> poses;
    for (int round = 0; round < 1000; ++round) {
        for (int k = 0; k < 3; ++k) {
            std::vector<GameObject*> now = live();
            // Enough destroys can leave nothing to edit; a new root keeps the run going.
            if (now.empty()) {
                make(nullptr);
                continue;
            }
            GameObject* g = now[pick(now.size())];
            GameObject* other = now[pick(now.size())];
            switch (pick(12)) {
                case 0: make(pick(2) ? g : nullptr); break;
                case 1:
                    // A clone brings its whole subtree along, so without this limit repeated
                    // cloning could make the tree grow out of hand.
                    if (now.size() < 60) {
                        GameObject* c = GameObject::Clone(*g, pick(2) ? other : nullptr);
                        objects.emplace_back(c);
                        // Only the clone and its direct children become targets for later edits.
                        // Deeper ones are still covered by the update check, which walks down from
                        // the roots.
                        for (size_t i = 0; i < c->childCount(); ++i) objects.emplace_back(c->GetChild(i));
                    }
                    break;
                case 2:
                    // Kept rare, 1 edit in 36 (1/12 * 1/3), so that the tree is not emptied faster
                    // than it grows.
                    if (pick(3) == 0) GameObject::Destroy(g);
                    break;
                case 3:
                case 4: g->SetActive(!g->activeSelf()); break;
                // The new parent can be g itself or one of its descendants. No cycle may come of
                // that, because WalkActive follows parents until it meets null.
                case 5: g->SetParent(pick(4) == 0 ? nullptr : other, pick(2) == 0); break;
                // Up to 3, which can lie beyond the last sibling.
                case 6: g->SetSiblingIndex(pick(4)); break;
                case 7:
                    if (pick(6) == 0) g->KeepAlive();
                    break;
                case 8: {
                    auto& comps = g->components();
                    if (!comps.empty()) comps[pick(comps.size())]->SetEnabled(pick(2) == 0);
                } break;
                case 9:
                    if (pick(3) == 0)
                        addNamed(g);
                    else if (!g->components().empty())
                        GameObject::Destroy(g->components()[0].get());
                    break;
                case 10: g->localEulerAngles.z = float(pick(4) * 90); break;
                default:
                    // Transforms are changed by plain assignment, with no call that announces it;
                    // the stamp must still show the change.
                    g->localPosition.x += 1;
                    g->localScale.y = pick(2) ? 1.f : 2.f;
                    break;
            }
        }
        // Comes after the edits and before any world transform is read, so that the checks below
        // see this round's values.
        GameObject::NextTransformRound();
        for (GameObject* g : live()) {
            ASSERT_EQ(g->activeInHierarchy(), WalkActive(g)) << "round " << round << " " << g->Path();
            Pose p{g->Position(), g->LossyScale(), g->Rotation(), g->WorldTransformStamp()};
            auto it = poses.find(g->Id());
            // Checked in one direction only: a changed pose needs a new stamp, but a new stamp
            // without a change is allowed. An object seen for the first time has nothing to be
            // compared with.
            if (it != poses.end() &&
                (it->second.position != p.position || it->second.scale != p.scale ||
                 it->second.rotation.ToEuler() != p.rotation.ToEuler())) {
                ASSERT_NE(it->second.stamp, p.stamp) << "round " << round << ": " << g->Path() << " moved, same stamp";
            }
            poses[g->Id()] = p;
        }
        // Built before Step, because the frame's end carries out pending destroys and changes the
        // tree. The keep-alive scene comes first, as its components are updated ahead of the
        // active scene's.
        std::vector<std::string> expected;
        for (Scene* sc : {SceneManager::KeepAliveScene(), SceneManager::ActiveScene()})
            for (size_t i = 0; i < sc->rootCount(); ++i) WalkUpdates(sc->GetRoot(i), expected);
        g_updated.clear();
        Step();
        ASSERT_EQ(g_updated, expected) << "round " << round;
    }
}

// Only components whose type has an Update of its own are called each frame; one that inherits
// an Update from a class in between is, and what has none still starts once.
namespace {
struct Ticker : Cloneable<Ticker> {
    int* ticks = nullptr;
    void Update() override { ++*ticks; }
};
// Has no Update in its own body but inherits Ticker's, so it must still count as having one.
struct DerivedTicker : Cloneable<DerivedTicker, Ticker> {};
struct Quiet : Cloneable<Quiet> {
    int* starts = nullptr;
    void Start() override { ++*starts; }
};
}  // namespace

TEST_F(ObjectTest, OnlyComponentsWithAnUpdateOfTheirOwnAreUpdated) {
    int ticks = 0, starts = 0;
    GameObject* g = GameObject::Create("G");
    // Both tickers add to the same counter.
    g->AddComponent<Ticker>()->ticks = &ticks;
    g->AddComponent<DerivedTicker>()->ticks = &ticks;
    g->AddComponent<Quiet>()->starts = &starts;
    EXPECT_TRUE(g->GetComponent<DerivedTicker>()->HasUpdate());
    EXPECT_FALSE(g->GetComponent<Quiet>()->HasUpdate());
    Step(3);
    // Two tickers over three frames.
    EXPECT_EQ(ticks, 6);
    // Quiet gets its Start although it has no Update to be called for.
    EXPECT_EQ(starts, 1);
}
