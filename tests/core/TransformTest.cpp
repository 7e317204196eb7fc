// World transforms through parent chains, and re-parenting that keeps world or local values.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "tests/support/EngineTest.h"

namespace {
// Compares each axis on its own with an absolute tolerance; the label names the failing case,
// since the line reported is the same for all of them.
void ExpectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}
// One object's local values, relative to the one before it in the chain; an empty euler means no
// turn.
struct Level {
    Vec3 pos, euler, scale;
};
struct ChainCase {
    const char* name;
    std::vector<Level> chain;  // root first
    Vec3 localPoint;           // a point in the last object's frame
    Vec3 worldPos;             // expected world position of the last object
    Vec3 worldPoint;           // expected world position of localPoint
    Vec3 lossyScale;
    float worldZ;  // expected world rotation about z (degrees, 0..360)
};
}  // namespace

class TransformTest : public EngineTest {};

TEST_F(TransformTest, ParentChainsComposePositionRotationAndScale) {
    // Each level applies scale, then turn, then move, from the last object up to the root. For
    // "turn then scale then turn", local point (1, 0, 0) becomes (1, 1, 0) in the middle object's
    // frame; scale 3 in x gives (3, 1, 0), the turn (-1, 3, 0), the move (0, 3, 0). The root
    // doubles it to (0, 6, 0), turns it to (-6, 0, 0) and moves it to (-5, 0, 0).
    const ChainCase cases[] = {
        {"translation only",
         {{{1, 2, 3}, {}, {1, 1, 1}}, {{4, 5, 6}, {}, {1, 1, 1}}},
         {1, 0, 0},
         {5, 7, 9},
         {6, 7, 9},
         {1, 1, 1},
         0},
        {"parent turned 90",
         {{{10, 0, 0}, {0, 0, 90}, {1, 1, 1}}, {{2, 0, 0}, {}, {1, 1, 1}}},
         {1, 0, 0},
         {10, 2, 0},
         {10, 3, 0},
         {1, 1, 1},
         90},
        {"parent scaled 2",
         {{{0, 0, 0}, {}, {2, 2, 2}}, {{1, 1, 0}, {}, {1, 1, 1}}},
         {1, 0, 0},
         {2, 2, 0},
         {4, 2, 0},
         {2, 2, 2},
         0},
        {"turn then scale then turn",
         {{{1, 0, 0}, {0, 0, 90}, {2, 2, 1}}, {{1, 0, 0}, {0, 0, 90}, {3, 1, 1}}, {{0, 1, 0}, {}, {1, 1, 1}}},
         {1, 0, 0},
         {1, 0, 0},
         {-5, 0, 0},
         {6, 2, 1},
         180},
        {"grandparent at -10 z",
         {{{0, 0, -10}, {0, 0, 45}, {1, 1, 1}}, {{0, 0, 10}, {0, 0, -45}, {1, 1, 1}}},
         {1, 0, 0},
         {0, 0, 0},
         {1, 0, 0},
         {1, 1, 1},
         0},
    };
    for (const auto& c : cases) {
        GameObject* parent = nullptr;
        GameObject* g = nullptr;
        // Each new object becomes the parent of the next, so g ends as the last of the chain.
        // Every case starts again from a null parent, which keeps it apart from the objects of
        // earlier cases.
        for (const auto& l : c.chain) {
            g = GameObject::Create("n", parent);
            g->localPosition = l.pos;
            g->localEulerAngles = l.euler;
            g->localScale = l.scale;
            parent = g;
        }
        ExpectNear(g->Position(), c.worldPos, c.name);
        ExpectNear(g->TransformPoint(c.localPoint), c.worldPoint, c.name);
        ExpectNear(g->InverseTransformPoint(c.worldPoint), c.localPoint, c.name);
        ExpectNear(g->LossyScale(), c.lossyScale, c.name);
        // The same turn can be written as 0 or 360 degrees, so the check is on the difference
        // between the angles.
        EXPECT_NEAR(math::DeltaAngle(g->EulerAngles().z, c.worldZ), 0, 1e-3f) << c.name;
    }
}

// World kept: the offset from the parent is (2, 3), turned back by 90 it is (3, -2), and halved
// (1.5, -1). Local kept: (3, 4) doubled is (6, 8), turned (-8, 6), and moved by (1, 1) it lands on
// (-7, 7).
TEST_F(TransformTest, SetParentKeepsWorldOrLocalValues) {
    struct Case {
        bool worldStays;
        Vec3 expectWorld;  // where the child ends up
        Vec3 expectLocal;
    };
    // Child at world (3, 4, 0) turned 30 degrees; new parent at (1, 1, 0) turned 90, scale 2.
    const Case cases[] = {
        {true, {3, 4, 0}, {1.5f, -1, 0}},
        {false, {1 - 8, 1 + 6, 0}, {3, 4, 0}},
    };
    for (const auto& c : cases) {
        GameObject* p = GameObject::Create("p");
        p->localPosition = {1, 1, 0};
        p->localEulerAngles = {0, 0, 90};
        p->localScale = {2, 2, 2};
        GameObject* ch = GameObject::Create("c");
        ch->localPosition = {3, 4, 0};
        ch->localEulerAngles = {0, 0, 30};
        ch->SetParent(p, c.worldStays);
        ExpectNear(ch->Position(), c.expectWorld, c.worldStays ? "world stays" : "local stays");
        ExpectNear(ch->localPosition, c.expectLocal, c.worldStays ? "world stays" : "local stays");
        // With local values kept, the parent's 90 degrees add to the child's own 30.
        float z = c.worldStays ? 30.f : 120.f;
        EXPECT_NEAR(math::DeltaAngle(ch->EulerAngles().z, z), 0, 1e-3f);
        // The parent doubles everything under it, so a world scale of 1 needs the child's local
        // scale to drop to a half.
        if (c.worldStays) ExpectNear(ch->LossyScale(), {1, 1, 1}, "scale kept");
        // Back to the root, keeping the world values.
        Vec3 before = ch->Position();
        ch->SetParent(nullptr, true);
        ExpectNear(ch->Position(), before, "back to root");
        ExpectNear(ch->localPosition, before, "root local = world");
    }
}

// The world point has to be taken back through the parent's move, turn and scale. The offset (-12,
// 5) turned back by 135 is about (12.02, 4.95), and divided by 4 gives a local position near
// (3.01, 1.24).
TEST_F(TransformTest, SetPositionUnderTurnedScaledParentLandsOnTheWorldPoint) {
    GameObject* p = GameObject::Create("p");
    p->localPosition = {5, -2, 0};
    p->localEulerAngles = {0, 0, 135};
    p->localScale = {4, 4, 1};
    GameObject* ch = GameObject::Create("c", p);
    ch->SetPosition({-7, 3, 0});
    ExpectNear(ch->Position(), {-7, 3, 0}, "SetPosition");
    // This sets the world angle too: under a parent turned 135, the local turn has to be 10 - 135
    // = -125.
    ch->SetEulerAngles({0, 0, 10});
    EXPECT_NEAR(math::DeltaAngle(ch->EulerAngles().z, 10), 0, 1e-3f);
}
