#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>

#include "platform/core/GameObject.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/TilemapCollider2D.h"
#include "platform/render/Tilemap.h"
#include "tests/support/EngineTest.h"

class PhysicsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Physics2D::Install();
    }
    // A tile map at `at` with track tiles of scale 4 at (0,0) and (4,0), a gap tile of scale 4
    // at (8,0), and a start tile of scale 16 at (24,0).
    TilemapCollider2D* Track(Vec3 at) {
        GameObject* g = GameObject::Create("level_0");
        g->localPosition = at;
        auto* map = g->AddComponent<Tilemap>();
        auto base = TileBase::Make("BaseTile", nullptr);
        auto gap = TileBase::Make("JumpTile", nullptr, TileBase::ColliderType::None);
        auto start = TileBase::Make("cirle_big_2", nullptr);
        for (auto [cell, kind, scale] : {std::tuple{Vec3Int{0, 0, 0}, base, 4.f},
                                         {Vec3Int{4, 0, 0}, base, 4.f},
                                         {Vec3Int{8, 0, 0}, gap, 4.f},
                                         {Vec3Int{24, 0, 0}, start, 16.f}}) {
            map->SetCellTransform(cell, 0, scale);
            map->SetTile(cell, kind);
        }
        return g->AddComponent<TilemapCollider2D>();
    }
};

TEST_F(PhysicsTest, TileMapColliderPointTests) {
    // The second position moves the whole map by (100, -40) and the points are shifted with it, so
    // shapes that ignored the object's position would fail there.
    for (Vec3 at : {Vec3{0, 0, 0}, Vec3{100, -40, 0}}) {
        TilemapCollider2D* c = Track(at);
        EXPECT_EQ(c->shapeCount(), 3u);  // the gap kind has no shape
        struct Case {
            Vec2 p;
            bool inside;
            const char* what;
        };
        // The edges follow from centre and scale. The scale-4 track tiles cover x from -2 to 2 and
        // from 2 to 6, the gap 6 to 10, and the start tile 16 to 32 with y from -8 to 8. So 5.9 is
        // still on track, and 14 lies over nothing.
        const Case cases[] = {
            {{0, 0}, true, "centre of a scale-4 tile"},
            {{1.99f, 1.99f}, true, "inside the corner of a scale-4 tile"},
            {{-1.99f, 0}, true, "inside the left edge"},
            {{-2.05f, 0}, false, "just outside the left edge"},
            {{0, 2.05f}, false, "just outside the top edge"},
            {{8, 0}, false, "centre of the gap tile"},
            {{7, 1}, false, "inside the gap tile"},
            {{5.9f, 0}, true, "end of the tile before the gap"},
            {{24, 0}, true, "centre of the start tile"},
            {{31.9f, -7.9f}, true, "inside a corner of the start tile"},
            {{32.1f, 0}, false, "just outside the start tile"},
            {{24, 8.1f}, false, "just above the start tile"},
            {{14, 0}, false, "between the gap and the start tile"},
        };
        for (const auto& k : cases)
            EXPECT_EQ(Physics2D::OverlapPoint(*c, {k.p.x + at.x, k.p.y + at.y}), k.inside) << k.what << " at " << at.x;
        GameObject::Destroy(c->gameObject());
        Step();
    }
}

TEST_F(PhysicsTest, TileMapColliderFollowsChangedCellsAndMovedObject) {
    TilemapCollider2D* c = Track({0, 0, 0});
    auto* map = c->gameObject()->GetComponent<Tilemap>();
    EXPECT_FALSE(Physics2D::OverlapPoint(*c, {8, 0}));
    // No Step runs in this test, so each change to the cells, the object or the collider has to
    // show in the very next query.
    map->SetTile({8, 0, 0}, TileBase::Make("BaseTile", nullptr));  // the gap filled
    EXPECT_TRUE(Physics2D::OverlapPoint(*c, {8, 0}));
    map->SetCellTransform({8, 0, 0}, 45, 2);  // smaller and turned: a diamond of half-diagonal 1.41
    EXPECT_TRUE(Physics2D::OverlapPoint(*c, {9.35f, 0}));
    // The point is 0.9 from the centre on both axes. An unturned square of half-width 1 would hold
    // it, but in the diamond 0.9 + 0.9 = 1.8 is beyond 1.41.
    EXPECT_FALSE(Physics2D::OverlapPoint(*c, {8.9f, 0.9f}));
    map->SetTile({0, 0, 0}, nullptr);
    EXPECT_FALSE(Physics2D::OverlapPoint(*c, {0, 0}));
    c->gameObject()->localPosition = {0, 50, 0};
    EXPECT_TRUE(Physics2D::OverlapPoint(*c, {4, 50}));
    EXPECT_FALSE(Physics2D::OverlapPoint(*c, {4, 0}));
    c->SetEnabled(false);
    EXPECT_FALSE(Physics2D::OverlapPoint(*c, {4, 50}));
}

TEST_F(PhysicsTest, BoxColliderSizeOffsetAndScale) {
    GameObject* g = GameObject::Create("box");
    g->localPosition = {10, 10, 0};
    g->localScale = {2, 2, 1};
    auto* b = g->AddComponent<BoxCollider2D>();
    // The object's scale applies to size and offset alike: 2 x 2 = 4 wide, 1 x 2 = 2 high, and the
    // centre 1 x 2 = 2 to the right of 10.
    b->size = {2, 1};
    b->offset = {1, 0};
    // World box: centre (12, 10), 4 x 2.
    EXPECT_TRUE(Physics2D::OverlapPoint(*b, {13.9f, 10.9f}));
    EXPECT_FALSE(Physics2D::OverlapPoint(*b, {9.9f, 10}));
    b->size = {4, 1};  // 8 x 2 now, left edge at 8
    EXPECT_TRUE(Physics2D::OverlapPoint(*b, {8.1f, 10}));
}

TEST_F(PhysicsTest, RaycastSeesOnlyLayersWhoseBitIsInTheMask) {
    auto box = [](const char* name, int layer, float x) {
        GameObject* g = GameObject::Create(name);
        g->layer = layer;
        g->localPosition = {x, 0, 0};
        return g->AddComponent<BoxCollider2D>();
    };
    BoxCollider2D* on8 = box("on layer 8", 8, 5);
    BoxCollider2D* on3 = box("on layer 3", 3, 10);
    struct Case {
        uint32_t mask;
        Collider2D* expect;
        float distance;
    };
    const Case cases[] = {
        {8, on3, 9.5f},                                            // mask 8 = bit 3: layer 3 only, layer 8 unseen
        {1u << 8, on8, 4.5f}, {(1u << 8) | (1u << 3), on8, 4.5f},  // the nearer one
        {1, nullptr, 0},      {0, nullptr, 0},
    };
    for (const auto& c : cases) {
        RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0}, 20, c.mask);
        EXPECT_EQ(hit.collider, c.expect) << "mask " << c.mask;
        if (c.expect) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
            EXPECT_NEAR(hit.point.x, c.distance, 1e-3f);
            EXPECT_NEAR(hit.normal.x, -1, 1e-3f);
        }
    }
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 9, 8));  // too short to reach layer 3
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 0, ~0u));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}, 20, ~0u));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}, 20, ~0u));
    // Starting inside a collider hits it at once.
    RaycastHit2D inside = Physics2D::Raycast({10, 0.2f}, {0, 1}, 5, 8);
    EXPECT_EQ(inside.collider, on3);
    EXPECT_FLOAT_EQ(inside.distance, 0);
    // A direction of any length counts as a direction.
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {100, 0}, 20, 8).collider, on3);
}

TEST_F(PhysicsTest, LayerTableByNumberAndName) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("nope"), -1);
    LayerMask::SetLayerName(8, "Level");
    LayerMask::SetLayerName(3, "Track");
    EXPECT_EQ(LayerMask::NameToLayer("Level"), 8);
    EXPECT_EQ(LayerMask::LayerToName(3), "Track");
    // An unknown name adds nothing to the mask: bits 8 and 3 give 256 + 8 = 264, untouched by the
    // -1 that NameToLayer returns for it.
    EXPECT_EQ(LayerMask::GetMask({"Level", "Track", "nope"}), (1u << 8) | (1u << 3));
    LayerMask::SetLayerName(8, "");
    LayerMask::SetLayerName(3, "");
}

namespace {
// Writes receiver<-tag to a list that the test owns and must hand over before the first contact,
// since seen starts null. Receivers share one list, so it also shows the order of the calls.
struct Recorder : Cloneable<Recorder> {
    std::vector<std::string>* seen = nullptr;
    void OnTriggerEnter2D(GameObject& other) override { seen->push_back(gameObject()->name + "<-" + other.tag); }
};
}  // namespace

TEST_F(PhysicsTest, TriggerFiresOncePerContactBeginOnBothSidesWithTheOthersTag) {
    std::vector<std::string> seen;
    GameObject* coin = GameObject::Create("coin");
    coin->tag = "Coin";
    coin->localPosition = {5, 0, 0};
    coin->AddComponent<BoxCollider2D>()->isTrigger = true;
    coin->AddComponent<Recorder>()->seen = &seen;
    GameObject* player = GameObject::Create("player");
    player->tag = "Player";
    player->AddComponent<BoxCollider2D>();
    player->AddComponent<Recorder>()->seen = &seen;

    Step(3);
    EXPECT_TRUE(seen.empty());
    player->localPosition = {4.5f, 0, 0};
    Step(5);  // staying in contact does not fire again
    EXPECT_EQ(seen, (std::vector<std::string>{"coin<-Player", "player<-Coin"}));
    // One step apart ends the contact; without it, the next move would only carry on the old one
    // and add nothing.
    player->localPosition = {0, 0, 0};
    Step();
    player->localPosition = {5, 0.2f, 0};
    Step(2);
    EXPECT_EQ(seen.size(), 4u);  // a new contact, once more

    // Disabling the coin's collider in the callback keeps it from counting twice.
    seen.clear();
    player->localPosition = {0, 0, 0};
    Step();
    struct Disabler : Cloneable<Disabler> {
        int* count = nullptr;
        void OnTriggerEnter2D(GameObject&) override {
            // Counts first and then switches off the collider whose contact is being reported, so
            // this also exercises changing a collider from inside its own callback.
            ++*count;
            gameObject()->GetComponent<BoxCollider2D>()->SetEnabled(false);
        }
    };
    int count = 0;
    coin->AddComponent<Disabler>()->count = &count;
    player->localPosition = {5, 0, 0};
    Step(3);
    EXPECT_EQ(count, 1);
    // Two solid colliders never make trigger contacts.
    seen.clear();
    GameObject* wall = GameObject::Create("wall");
    wall->AddComponent<BoxCollider2D>();
    wall->AddComponent<Recorder>()->seen = &seen;
    // The wall now overlaps the player and also the coin, whose collider the Disabler turned off.
    // With that collider on, its trigger would report the wall and fill the list.
    wall->localPosition = {5, 0, 0};
    Step(2);
    EXPECT_TRUE(seen.empty());
}

// A tile placed or taken away under a trigger begins or ends its contact with the tile map; tiles
// changed elsewhere leave the contacts as they are.
TEST_F(PhysicsTest, TilesChangedUnderATriggerBeginAndEndItsContact) {
    std::vector<std::string> seen;
    TilemapCollider2D* track = Track({0, 0, 0});
    track->gameObject()->tag = "Track";
    auto* map = track->gameObject()->GetComponent<Tilemap>();
    GameObject* coin = GameObject::Create("coin");
    coin->localPosition = {4, 0, 0};  // on the tile at (4, 0)
    coin->AddComponent<BoxCollider2D>()->isTrigger = true;
    coin->AddComponent<Recorder>()->seen = &seen;
    Step(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"coin<-Track"}));
    auto base = TileBase::Make("BaseTile", nullptr);
    // Far away: nothing begins again.
    map->SetTile({40, 0, 0}, base);
    Step();
    map->SetTile({40, 0, 0}, nullptr);
    Step();
    EXPECT_EQ(seen.size(), 1u);
    // The tile under the coin goes (the contact ends) and comes back (a new one begins).
    map->SetTile({4, 0, 0}, nullptr);
    Step();
    map->SetCellTransform({4, 0, 0}, 0, 4.f);
    map->SetTile({4, 0, 0}, base);
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"coin<-Track", "coin<-Track"}));
}

// A static collider is read where it stands after the frame it was made in, then stays put until
// it is told it moved; the runner's moving trigger meets it there. Re-enabling reads it again.
TEST_F(PhysicsTest, AStaticColliderIsPlacedOnceAndMovesOnlyWhenMarked) {
    std::vector<std::string> seen;
    GameObject* coin = GameObject::Create("coin");
    coin->tag = "Coin";
    auto* area = coin->AddComponent<BoxCollider2D>();
    area->isTrigger = true;
    area->isStatic = true;
    coin->AddComponent<Recorder>()->seen = &seen;
    coin->localPosition = {10, 0, 0};  // placed after its body was made, in the same frame
    GameObject* player = GameObject::Create("player");
    player->tag = "Player";
    player->AddComponent<BoxCollider2D>()->isTrigger = true;
    player->localPosition = {-10, 0, 0};
    auto bodyX = [&] { return Physics2D::Raycast({-100, 0.1f}, {1, 0}, 200, ~0u).point.x; };
    Step();
    EXPECT_NEAR(bodyX(), -10.5f, 1e-3f);  // the player's box comes first on the ray
    player->localPosition = {10, 0, 0};
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"coin<-Player"}));

    // Moved without a word: the body stays at 10, where the player still meets it.
    seen.clear();
    player->localPosition = {-10, 0, 0};
    Step();
    coin->localPosition = {30, 0, 0};
    player->localPosition = {10, 0, 0};
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"coin<-Player"}));
    // Marked: the body follows to 30.
    seen.clear();
    player->localPosition = {-10, 0, 0};
    area->MarkMoved();
    Step();
    player->localPosition = {10, 0, 0};
    Step();
    EXPECT_TRUE(seen.empty());
    player->localPosition = {30, 0, 0};
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"coin<-Player"}));
    // Off and on again at a new place: read once more.
    seen.clear();
    player->localPosition = {-10, 0, 0};
    area->SetEnabled(false);
    coin->localPosition = {50, 0, 0};
    area->SetEnabled(true);
    Step();
    player->localPosition = {50, 0, 0};
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"coin<-Player"}));
    // A copy of a static collider is static and is placed where its copy was put.
    GameObject* copy = GameObject::Clone(*coin, Vec3(70, 0, 0), Vec3(0, 0, 0));
    EXPECT_TRUE(copy->GetComponent<BoxCollider2D>()->isStatic);
    seen.clear();
    player->localPosition = {70, 0, 0};
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"coin<-Player"}));
}

TEST_F(PhysicsTest, DestroyedAndDisabledCollidersLeaveTheWorld) {
    size_t before = Physics2D::BodyCount();
    GameObject* g = GameObject::Create("g");
    auto* b = g->AddComponent<BoxCollider2D>();
    EXPECT_EQ(Physics2D::BodyCount(), before + 1);
    g->SetActive(false);
    EXPECT_EQ(Physics2D::BodyCount(), before);
    EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {1, 0}, 10));
    g->SetActive(true);
    EXPECT_TRUE(Physics2D::Raycast({-5, 0}, {1, 0}, 10));
    // The clone brings a body of its own, hence two above the starting count. After Destroy, a
    // Step runs before the count is read again.
    GameObject* copy = GameObject::Clone(*g);
    EXPECT_EQ(Physics2D::BodyCount(), before + 2);
    GameObject::Destroy(g);
    GameObject::Destroy(copy);
    Step();
    EXPECT_EQ(Physics2D::BodyCount(), before);
    (void)b;
}

// The contacts that begin in each step, against a plain count of every overlapping pair: boxes
// (some triggers, some under parents that move) moved, disabled, deactivated, destroyed and made
// at random. Positions lie on a half-unit grid and boxes are 1.2 wide, so two boxes either
// overlap by 0.2 or more or stay 0.3 or more apart.
TEST_F(PhysicsTest, ContactBeginsMatchEveryOverlappingPairThroughRandomChanges) {
    struct Heard : Cloneable<Heard> {
        std::vector<std::string>* seen = nullptr;
        void OnTriggerEnter2D(GameObject& other) override { seen->push_back(gameObject()->name + "<-" + other.name); }
    };
    std::vector<std::string> seen;
    std::mt19937 rng(77);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    GameObject* parents[2] = {GameObject::Create("p0"), GameObject::Create("p1")};
    struct Box {
        Ref<GameObject> object;
        bool trigger;
        std::string name;
    };
    std::vector<Box> boxes;
    int made = 0;
    auto make = [&] {
        std::string name = "b" + std::to_string(made++);
        GameObject* parent = pick(3) == 0 ? parents[pick(2)] : nullptr;
        GameObject* g = GameObject::Create(name, parent);
        g->localPosition = {0.5f * float(pick(16)), 0.5f * float(pick(16)), 0};
        bool trigger = pick(2) == 0;
        g->AddComponent<BoxCollider2D>()->size = {1.2f, 1.2f};
        g->GetComponent<BoxCollider2D>()->isTrigger = trigger;
        g->GetComponent<BoxCollider2D>()->Rebuild();
        g->AddComponent<Heard>()->seen = &seen;
        boxes.push_back({Ref<GameObject>(g), trigger, name});
    };
    for (int i = 0; i < 24; ++i) make();

    // A destroyed object stays in the world until the end of its frame, but no longer hears.
    auto inWorld = [](GameObject* g) {
        if (!g) return false;
        for (auto& c : g->components())
            if (auto* box = dynamic_cast<BoxCollider2D*>(c.get())) return box->body() != nullptr;
        return false;
    };
    auto hears = [&](const std::string& name) {
        for (auto& b : boxes)
            if (b.name == name) return b.object.Get() && !b.object->IsDestroyed();
        return false;
    };
    auto overlapping = [&] {
        std::set<std::pair<std::string, std::string>> pairs;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                GameObject* a = boxes[i].object.Get();
                GameObject* b = boxes[j].object.Get();
                if (!inWorld(a) || !inWorld(b) || (!boxes[i].trigger && !boxes[j].trigger)) continue;
                Vec3 pa = a->Position(), pb = b->Position();
                if (std::abs(pa.x - pb.x) < 1.2f && std::abs(pa.y - pb.y) < 1.2f)
                    pairs.insert(std::minmax(boxes[i].name, boxes[j].name));
            }
        return pairs;
    };
    std::set<std::pair<std::string, std::string>> before;
    std::set<std::string> leftTheWorld;  // since the last step: their contacts start over
    Step();
    before = overlapping();
    seen.clear();
    for (int round = 0; round < 400; ++round) {
        for (int k = 0, edits = 1 + pick(4); k < edits; ++k) {
            Box& b = boxes[size_t(pick(int(boxes.size())))];
            GameObject* g = b.object.Get();
            if (g && g->IsDestroyed()) continue;
            switch (pick(8)) {
                case 0: parents[pick(2)]->localPosition = {0.5f * float(pick(8)), 0.5f * float(pick(8)), 0}; break;
                case 1:
                    if (g) {
                        auto* c = g->GetComponent<BoxCollider2D>();
                        if (c->enabled()) leftTheWorld.insert(b.name);
                        c->SetEnabled(!c->enabled());
                    }
                    break;
                case 2:
                    if (g) {
                        if (g->activeSelf()) leftTheWorld.insert(b.name);
                        g->SetActive(!g->activeSelf());
                    }
                    break;
                case 3:
                    if (g && pick(4) == 0) {
                        GameObject::Destroy(g);
                        leftTheWorld.insert(b.name);
                    }
                    break;
                case 4:
                    if (boxes.size() < 40) make();
                    break;
                default:
                    if (g) g->localPosition = {0.5f * float(pick(16)), 0.5f * float(pick(16)), 0};
                    break;
            }
        }
        Step();
        std::set<std::pair<std::string, std::string>> now = overlapping();
        std::vector<std::string> expected;
        for (auto& [a, b] : now)
            if (!before.count({a, b}) || leftTheWorld.count(a) || leftTheWorld.count(b)) {
                if (hears(a)) expected.push_back(a + "<-" + b);
                if (hears(b)) expected.push_back(b + "<-" + a);
            }
        std::sort(expected.begin(), expected.end());
        std::sort(seen.begin(), seen.end());
        ASSERT_EQ(seen, expected) << "round " << round;
        seen.clear();
        leftTheWorld.clear();
        before = now;
    }
}

// A tile of a huge scale, far away or not a number at all: the index of one box stays within its
// bound, the point tests still answer, and a physics step does not grow without end.
TEST_F(PhysicsTest, HugeOrBrokenCellsKeepTheIndexBoundedAndThePointTestsRight) {
    TilemapCollider2D* c = Track({0, 0, 0});
    auto* map = c->gameObject()->GetComponent<Tilemap>();
    const size_t before = c->indexEntries();
    auto base = TileBase::Make("BaseTile", nullptr);
    struct Case {
        const char* what;
        Vec3Int cell;
        float scale;
        Vec2 inside, outside;  // (nan: no such point)
        bool shape;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"scale 40000", {100, 0, 0}, 40000, {100, 19999}, {100, 20001}, true},
        {"scale 1e30", {200, 0, 0}, 1e30f, {-5e28f, 7e28f}, {nan, nan}, true},
        {"a cell near the largest int", {2147483640, 0, 0}, 4, {2147483648.f, 0}, {2147483648.f, 9}, true},
        {"scale 0", {300, 0, 0}, 0, {300, 0}, {300, 0.1f}, true},
        {"scale not a number", {400, 0, 0}, nan, {nan, nan}, {400, 0}, false},
        {"scale infinite", {500, 0, 0}, std::numeric_limits<float>::infinity(), {nan, nan}, {500, 0}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const size_t shapes = c->shapeCount();
        map->SetCellTransform(k.cell, 0, k.scale);
        map->SetTile(k.cell, base);
        Step();  // the physics step builds the cell's shape
        EXPECT_EQ(c->shapeCount(), shapes + (k.shape ? 1 : 0));
        EXPECT_LE(c->indexEntries(), before + size_t(TilemapCollider2D::MAX_BUCKETS_PER_BOX) * (&k - cases + 1));
        if (!std::isnan(k.inside.x)) {
            EXPECT_TRUE(c->ContainsLocal(k.inside));
        }
        if (!std::isnan(k.outside.x)) {
            EXPECT_FALSE(c->ContainsLocal(k.outside));
        }
        map->SetTile(k.cell, nullptr);
        Step();
        EXPECT_EQ(c->shapeCount(), shapes);
        EXPECT_EQ(c->indexEntries(), before) << "taken out of the index with its cell";
    }
    EXPECT_TRUE(c->ContainsLocal({0, 0}));
    EXPECT_FALSE(c->ContainsLocal({1e30f, 1e30f}));
    EXPECT_FALSE(c->ContainsLocal({nan, 0}));
}
