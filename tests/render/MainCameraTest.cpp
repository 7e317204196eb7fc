// The main camera comes from the cameras' own list: the first active, enabled camera in scene order
// on an object tagged "MainCamera", else the first active, enabled one, each object's first camera
// only; and the scene order that ranks the few listed components.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/SceneOrder.h"
#include "platform/render/Camera.h"
#include "tests/support/EngineTest.h"

namespace {
// Returns the object rather than the camera, so that a case can go on to reorder, disable, hide or
// destroy it. Without a parent it becomes a root.
GameObject* MakeCamera(const char* name, bool tagged, GameObject* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    if (tagged) g->tag = "MainCamera";
    g->AddComponent<Camera>();
    return g;
}

// The full path rather than the name, so a nested camera is told apart from a root: "R/Child", not
// "Child".
std::string MainName() {
    Camera* c = Camera::main();
    return c ? c->gameObject()->Path() : "";
}
}  // namespace

class MainCameraTest : public EngineTest {};

TEST_F(MainCameraTest, TheMainCameraFollowsTagsActivityOrderAndLifetime) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and each one builds its whole
        // scene itself.
        void (*build)();
        const char* want;  // path of the main camera's object, "" for none
    };
    const Case cases[] = {
        {"no camera", [] { GameObject::Create("Empty"); }, ""},
        {"one untagged", [] { MakeCamera("A", false); }, "A"},
        {"a tagged one wins over an earlier untagged one",
         [] {
             MakeCamera("A", false);
             MakeCamera("B", true);
         },
         "B"},
        {"of two untagged, the first in scene order",
         [] {
             MakeCamera("A", false);
             // Moves B ahead of A, so creation order and scene order disagree; picking by creation
             // order would give A.
             MakeCamera("B", false)->SetAsFirstSibling();
         },
         "B"},
        {"of two tagged, the first in scene order",
         [] {
             MakeCamera("A", true);
             MakeCamera("B", true)->SetAsFirstSibling();
         },
         "B"},
        {"depth first: a child of the first root before the second root",
         [] {
             GameObject* r = GameObject::Create("R");
             // Late is created before Child, yet the walk goes R, R/Child, Late, so Child has to
             // win.
             MakeCamera("Late", false);
             MakeCamera("Child", false, r);
         },
         "R/Child"},
        {"a disabled tagged one falls back to an untagged one",
         [] {
             MakeCamera("A", false);
             MakeCamera("B", true)->GetComponent<Camera>()->SetEnabled(false);
         },
         "A"},
        {"only an object's first camera counts",
         [] {
             MakeCamera("A", false);
             GameObject* b = MakeCamera("B", true);
             b->GetComponent<Camera>()->SetEnabled(false);
             // B is tagged and has an enabled camera, but its first one is disabled, so the whole
             // object drops out and the untagged A is left.
             b->AddComponent<Camera>();  // enabled, but behind the disabled one
         },
         "A"},
        {"a tagged one under a hidden parent",
         [] {
             MakeCamera("A", false);
             GameObject* p = GameObject::Create("P");
             MakeCamera("B", true, p);
             // B's own active flag is not touched; only its parent is switched off, so the choice
             // has to look at activity through the hierarchy.
             p->SetActive(false);
         },
         "A"},
        {"a tagged one destroyed this frame is gone at once",
         [] {
             MakeCamera("A", false);
             GameObject::Destroy(MakeCamera("B", true));
         },
         "A"},
        {"a tagged camera component destroyed",
         [] {
             MakeCamera("A", false);
             // The object B stays, still active and tagged; only its camera goes.
             GameObject::Destroy(MakeCamera("B", true)->GetComponent<Camera>());
         },
         "A"},
        {"kept alive comes before the active scene",
         [] {
             MakeCamera("A", false);
             MakeCamera("K", false)->KeepAlive();
         },
         "K"},
        {"a copy of a camera object is a camera too",
         [] {
             GameObject* a = MakeCamera("A", true);
             GameObject::Clone(*a)->name = "Copy";
             // Disabled only after the cloning, so the copy keeps an enabled camera and is the one
             // candidate left.
             a->GetComponent<Camera>()->SetEnabled(false);
         },
         "Copy"},
        {"tags are read when asked",
         [] {
             GameObject* a = MakeCamera("A", false);
             GameObject* b = MakeCamera("B", true);
             // The tags swap after both cameras were added, and B is then moved to the front: a
             // tag remembered from creation, or order alone, would give B.
             b->tag = "Untagged";
             a->tag = "MainCamera";
             b->SetAsFirstSibling();
         },
         "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest has already run SetUp before the body and runs TearDown after it, so tearing down
        // first keeps the calls paired and gives each case an empty world.
        TearDown();
        SetUp();
        c.build();
        // Checked before any frame passes, which is what proves the "gone at once" cases.
        EXPECT_EQ(MainName(), c.want);
        Step();  // once the frame's destructions have taken effect
        EXPECT_EQ(MainName(), c.want);
    }
}

// The tree is K, R1 (a, b (b1)), R2, so the walk visits K, R1, a, b, b1, R2.
TEST_F(MainCameraTest, SceneOrderIsTheOrderOfADepthFirstWalk) {
    GameObject* k = GameObject::Create("K");
    k->KeepAlive();
    GameObject* r1 = GameObject::Create("R1");
    GameObject* a = GameObject::Create("a", r1);
    GameObject* b = GameObject::Create("b", r1);
    GameObject* b1 = GameObject::Create("b1", b);
    GameObject* r2 = GameObject::Create("R2");
    struct Case {
        GameObject *x, *y;
        bool before;
    };
    // Pairs asked both ways round show that exactly one comes first, a parent precedes its
    // descendants, and an object is not before itself.
    const Case cases[] = {
        {r1, a, true},  {a, r1, false},  {a, b, true},  {b, a, false},  {b1, a, false}, {a, b1, true},
        {b1, r2, true}, {r2, b1, false}, {k, r1, true}, {r2, k, false}, {a, a, false},  {r1, b1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SceneOrder::Before(*c.x, *c.y), c.before) << c.x->Path() << " before " << c.y->Path();
    // b takes its subtree along: the walk is now K, R1, b, b1, a, R2, which turns round the
    // earlier answer for a and b1.
    b->SetAsFirstSibling();
    EXPECT_TRUE(SceneOrder::Before(*b1, *a));
    // On one object, the components rank in the order they were added.
    auto* first = a->AddComponent<Camera>();
    auto* second = a->AddComponent<Camera>();
    EXPECT_TRUE(SceneOrder::Before(*first, *second));
    EXPECT_FALSE(SceneOrder::Before(*second, *first));
    EXPECT_FALSE(SceneOrder::Before(*first, *first));

    EXPECT_TRUE(SceneOrder::InLoadedScene(*b1));
    EXPECT_TRUE(SceneOrder::InLoadedScene(*k));
    // No step follows, so the answer must change with the Destroy call itself, and for b1 two
    // levels below the destroyed root.
    GameObject::Destroy(r1);
    EXPECT_FALSE(SceneOrder::InLoadedScene(*b1));  // under a root on its way out
}
