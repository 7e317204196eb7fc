/*
 * Checks how a Tilemap keeps sparse cells and how cells, world points and screen points map onto
 * each other. Tiles are set and removed to test the order of enumeration, the bounds and the
 * count, and cell transforms are followed as tiles come and go. The last test turns to the camera,
 * whose conversions must undo each other.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Tilemap.h"
#include "tests/support/EngineTest.h"

class TilemapTest : public EngineTest {};

TEST_F(TilemapTest, EnumeratesXFastestThenYThenZAndBoundsCoverEveryTile) {
    auto* map = GameObject::Create("map")->AddComponent<Tilemap>();
    auto kind = TileBase::Make("BaseTile", nullptr);
    // Put in a scrambled order, so the order expected below can come only from the coordinates.
    const Vec3Int put[] = {{4, 8, 0}, {-4, 0, 0}, {0, 0, 1}, {8, 0, 0}, {0, 8, 0}, {-4, 8, 0}};
    for (auto c : put) map->SetTile(c, kind);
    const std::vector<Vec3Int> order = {{-4, 0, 0}, {8, 0, 0}, {-4, 8, 0}, {0, 8, 0}, {4, 8, 0}, {0, 0, 1}};
    EXPECT_EQ(map->Cells(), order);
    BoundsInt b = map->cellBounds();
    EXPECT_EQ(b.position, (Vec3Int{-4, 0, 0}));
    // Each side is the highest cell minus the lowest plus one: x from -4 to 8 gives 13, y from 0
    // to 8 gives 9, z from 0 to 1 gives 2. The far edge is exclusive, so x = 9 is outside.
    EXPECT_EQ(b.size, (Vec3Int{13, 9, 2}));
    for (auto c : put) EXPECT_TRUE(b.Contains(c));
    EXPECT_FALSE(b.Contains({9, 0, 0}));

    // Setting null removes a tile. These two were the only ones at z = 1 and at x = 8, so the
    // bounds must shrink, with x now from -4 to 4.
    map->SetTile({0, 0, 1}, nullptr);
    map->SetTile({8, 0, 0}, nullptr);
    b = map->cellBounds();
    EXPECT_EQ(b.size, (Vec3Int{9, 9, 1}));
    EXPECT_EQ(map->tileCount(), 4u);
    EXPECT_FALSE(map->HasTile({8, 0, 0}));
    EXPECT_EQ(map->GetTile({4, 8, 0}), kind.get());

    map->ClearAllTiles();
    EXPECT_EQ(map->cellBounds().size, (Vec3Int{0, 0, 0}));
    EXPECT_TRUE(map->Cells().empty());
}

TEST_F(TilemapTest, CellTransformSurvivesPuttingATileAndGoesWithItsRemoval) {
    auto* map = GameObject::Create("map")->AddComponent<Tilemap>();
    auto a = TileBase::Make("BaseTile", nullptr), b = TileBase::Make("JumpTile", nullptr, TileBase::ColliderType::None);
    map->SetTile({4, 0, 0}, a);
    map->SetCellTransform({4, 0, 0}, 270, 4);
    map->SetTile({4, 0, 0}, b);  // replacing the kind keeps the transform set before
    EXPECT_FLOAT_EQ(map->GetCellRotation({4, 0, 0}), 270);
    EXPECT_EQ(map->GetCellScale({4, 0, 0}), (Vec2{4, 4}));
    EXPECT_EQ(map->GetTile({4, 0, 0})->name, "JumpTile");
    map->SetTile({4, 0, 0}, nullptr);
    EXPECT_EQ(map->GetCellScale({4, 0, 0}), (Vec2{1, 1}));
    // A transform set on an empty cell is there once a tile comes.
    map->SetCellTransform({8, 0, 0}, 90, 16);
    // The waiting transform must not count as a tile.
    EXPECT_FALSE(map->HasTile({8, 0, 0}));
    EXPECT_EQ(map->tileCount(), 0u);
    map->SetTile({8, 0, 0}, a);
    EXPECT_FLOAT_EQ(map->GetCellRotation({8, 0, 0}), 90);
}

TEST_F(TilemapTest, CellCentresFollowTheTileMapObjectAndAnchor) {
    GameObject* g = GameObject::Create("map");
    g->localPosition = {100, 50, 0};
    auto* map = g->AddComponent<Tilemap>();
    EXPECT_EQ(map->GetCellCenterWorld({4, -8, 0}), (Vec3{104, 42, 0}));
    // The nearest centre wins: relative to the map the point is (4.4, -8.4), which gives cell (4,
    // -8), where rounding down would give -9.
    EXPECT_EQ(map->WorldToCell({104.4f, 41.6f, 0}), (Vec3Int{4, -8, 0}));
    map->tileAnchor = {0.5f, 0.5f, 0};
    EXPECT_EQ(map->GetCellCenterWorld({4, -8, 0}), (Vec3{104.5f, 42.5f, 0}));
}

TEST_F(TilemapTest, CameraConvertsWorldAndScreenPointsBothWays) {
    GameObject* cg = GameObject::Create("Main Camera");
    cg->tag = "MainCamera";
    cg->localPosition = {10, 20, -10};
    auto* cam = cg->AddComponent<Camera>();
    // The size is half the visible height, so 19.2 units fill the 1920 px.
    cam->orthographicSize = 9.6f;  // 1920 px high: 100 px a unit
    ASSERT_EQ(Camera::main(), cam);
    Vec2 s = cam->WorldToScreenPoint({10, 20, 5});
    EXPECT_NEAR(s.x, 540, 1e-3f);
    EXPECT_NEAR(s.y, 960, 1e-3f);
    // One unit right and up moves the point from (540, 960) to (640, 860), since screen y grows
    // downwards.
    s = cam->WorldToScreenPoint({11, 21, 0});
    EXPECT_NEAR(s.x, 640, 1e-3f);
    EXPECT_NEAR(s.y, 860, 1e-3f);
    cg->localEulerAngles = {0, 0, 90};  // the camera turns anticlockwise: world +x now points down
    s = cam->WorldToScreenPoint({11, 20, 0});
    EXPECT_NEAR(s.x, 540, 1e-3f);
    EXPECT_NEAR(s.y, 1060, 1e-3f);
    // The camera is still turned here, so the way back has to undo the rotation as well as the
    // offset and scale.
    Vec3 w = cam->ScreenToWorldPoint({123, 456});
    Vec2 back = cam->WorldToScreenPoint(w);
    EXPECT_NEAR(back.x, 123, 1e-2f);
    EXPECT_NEAR(back.y, 456, 1e-2f);
}
