// The tile pass: RotateTile's table of neighbourhoods (with the gap-corner exception), coins on
// straight pieces, the level label, one cell a frame, and two passes that never share a map.
#include <gtest/gtest.h>

#include "levels/Level.h"
#include "levels/LevelFileData.h"
#include "levels/TilemapManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/Tilemap.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "runner/Coin.h"
#include "scenes/LevelTemplates.h"
#include "scenes/RunnerTemplates.h"
#include "tests/support/EngineTest.h"

namespace {
// Runs a TilemapManager in an otherwise empty scene, without a level controller. Tests either set
// manager->tilemap and call RotateTile on single cells, or hand level objects to InitTilemap and
// step frames to watch the pass advance.
class TilePassTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::Register("Test", [](Scene&) {});
        SceneManager::LoadScene("Test");
        // The scene load takes place during this step, so the objects created below come after it.
        Step(1);
        templates = GameObject::Create("Templates");
        // Switched off so that the templates made below it are not active in the scene themselves.
        templates->SetActive(false);
        manager = GameObject::Create("Manager")->AddComponent<TilemapManager>();
        kinds = scenes::MakeLevelTileKinds();
        // The manager's field names do not match the kinds: jumpTile takes the end piece,
        // rotateTile the corner, and the gap itself goes into jumpTileOri. Init comes after every
        // field is set.
        manager->jumpTile = kinds.endTile;
        manager->rotateTile = kinds.cornerTile;
        manager->aloneTile = kinds.aloneTile;
        manager->baseTile = kinds.baseTile;
        manager->startTile = kinds.startTile;
        manager->jumpTileOri = kinds.gapTile;
        manager->textLevelTemplate = scenes::MakeLevelLabelTemplate(templates);
        manager->coinTemplate = scenes::CreateCoinTemplate(templates);
        manager->Init();
    }

    /// A level object as the level controller makes it: "Actions" first, a start point, a map.
    Tilemap* MakeMap(const std::string& name, const std::vector<std::pair<Vec3Int, const char*>>& cells) {
        GameObject* obj = GameObject::Create(name);
        GameObject::Create("Actions", obj);
        GameObject::Create("SpawnPos", obj);
        Tilemap* map = obj->AddComponent<Tilemap>();
        for (auto& [cell, kind] : cells) {
            // The start tile is drawn at scale 16 and every other kind at 4, the same sizes the
            // level data uses.
            map->SetCellTransform(cell, 0, std::string(kind) == START_TILE ? 16.f : 4.f);
            map->SetTile(cell, manager->tileDict.at(kind));
        }
        return map;
    }

    // Brought into one turn, so that -90 and 270 compare as equal.
    static float Rotation(const Tilemap& map, Vec3Int cell) { return math::Repeat360(map.GetCellRotation(cell)); }

    GameObject* templates = nullptr;
    TilemapManager* manager = nullptr;
    scenes::LevelTileKinds kinds;
};

// The neighbour on side k is four cells away along k * 90 degrees.
constexpr Vec3Int SIDE[4] = {{4, 0, 0}, {0, 4, 0}, {-4, 0, 0}, {0, -4, 0}};

struct RotateCase {
    const char* what;
    const char* sides[4];  // neighbour kind on sides 0, 90, 180, 270 (nullptr: empty cell)
    const char* result;    // the tile left in the cell
    float rotation;        // its rotation, modulo 360
};
}  // namespace

TEST_F(TilePassTest, RotateTileFitsEachNeighbourhood) {
    const char* B = BASE_TILE;
    const char* G = JUMP_TILE;
    const char* S = START_TILE;
    // An end is turned to the side opposite its one neighbour: a neighbour at 90 gives 270. A
    // corner takes the second of its two open sides, counting upwards: open 90 and 180 gives 180,
    // open 270 and 0 gives 0. A gap counts as an empty side, so a take-off with track at 180 is an
    // end at 0. The exception is a corner whose open sides are both gaps, which is turned half
    // round, from 90 to 270.
    const RotateCase cases[] = {
        {"no neighbour", {nullptr, nullptr, nullptr, nullptr}, "AloneTile", 0},
        {"one at 0", {B, nullptr, nullptr, nullptr}, "EndTile", 180},
        {"one at 90", {nullptr, B, nullptr, nullptr}, "EndTile", 270},
        {"one at 180 (the start tile counts)", {nullptr, nullptr, S, nullptr}, "EndTile", 0},
        {"one at 270", {nullptr, nullptr, nullptr, B}, "EndTile", 90},
        {"straight 0-180", {B, nullptr, B, nullptr}, BASE_TILE, 0},
        {"straight 90-270", {nullptr, B, nullptr, B}, BASE_TILE, 0},
        {"corner open 0 and 90", {nullptr, nullptr, B, B}, "CornerTile", 90},
        {"corner open 90 and 180", {B, nullptr, nullptr, B}, "CornerTile", 180},
        {"corner open 180 and 270", {B, B, nullptr, nullptr}, "CornerTile", 270},
        {"corner open 270 and 0 (turn from 0 to 90)", {nullptr, B, B, nullptr}, "CornerTile", 0},
        {"three neighbours", {B, B, B, nullptr}, BASE_TILE, 0},
        {"four neighbours", {B, B, B, B}, BASE_TILE, 0},
        {"a take-off: track behind, gap ahead", {G, nullptr, B, nullptr}, "EndTile", 0},
        {"a landing: gap behind", {B, nullptr, G, nullptr}, "EndTile", 180},
        {"corner with one gap side", {nullptr, G, B, B}, "CornerTile", 90},
        {"corner whose open sides are both gaps", {G, G, B, B}, "CornerTile", 270},
        {"gaps all round", {G, G, G, G}, "AloneTile", 0},
    };
    for (const RotateCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cell under test starts as a base tile in every case; only its neighbours differ.
        std::vector<std::pair<Vec3Int, const char*>> cells{{{0, 0, 0}, BASE_TILE}};
        for (int k = 0; k < 4; ++k)
            if (c.sides[k]) cells.push_back({SIDE[k], c.sides[k]});
        Tilemap* map = MakeMap("level_0", cells);
        manager->tilemap = map;
        EXPECT_EQ(manager->RotateTile({0, 0, 0}), 0);
        ASSERT_NE(map->GetTile({0, 0, 0}), nullptr);
        EXPECT_EQ(map->GetTile({0, 0, 0})->name, c.result);
        EXPECT_FLOAT_EQ(Rotation(*map, {0, 0, 0}), c.rotation);
        // Compared as strings because the names are char pointers. An end or corner that replaces
        // the base tile must keep the cell's scale of 4.
        if (std::string(c.result) != BASE_TILE && std::string(c.result) != "AloneTile") {
            EXPECT_EQ(map->GetCellScale({0, 0, 0}), Vec2(4, 4));
        }
        // Destroyed and stepped so that no map of an earlier case is left when the next one is
        // built.
        GameObject::Destroy(map->gameObject());
        Step(1);
    }
}

TEST_F(TilePassTest, StraightPiecesGetACoinFourTimesInTenAtTheirCellInTheMapsFrame) {
    Random::Seed(7);
    std::vector<std::pair<Vec3Int, const char*>> cells;
    // 402 cells in a row, from x = 0 to x = 1604. The loop below fits only the 400 inner ones,
    // which all have track on both sides; the two outermost would become ends.
    for (int x = 0; x <= 4 * 401; x += 4) cells.push_back({{x, 0, 0}, BASE_TILE});
    Tilemap* map = MakeMap("level_3", cells);
    // The offset shows which frame a coin is placed in: one put at world (8, 0) would have the
    // local position (-92, -50) and fail the checks below.
    map->gameObject()->SetPosition({100, 50, 0});  // levels are moved, never turned or scaled
    manager->tilemap = map;
    for (int x = 4; x <= 4 * 400; x += 4) manager->RotateTile({x, 0, 0});
    std::vector<Coin*> coins;
    map->gameObject()->GetComponentsInChildren(coins, true);
    // Four in ten of 400 is 160 coins. The bounds leave 40 on either side, about four standard
    // deviations, so another seed or order of random draws should still pass.
    EXPECT_GT(coins.size(), 120u);
    EXPECT_LT(coins.size(), 200u);
    for (Coin* c : coins) {
        Vec3 local = c->gameObject()->localPosition;
        EXPECT_EQ(c->gameObject()->parent(), map->gameObject());
        EXPECT_EQ(int(local.x) % 4, 0);
        EXPECT_FLOAT_EQ(local.y, 0);
        EXPECT_TRUE(map->HasTile({int(local.x), 0, 0}));
    }
    EXPECT_EQ(map->GetTile({8, 0, 0})->name, BASE_TILE) << "a straight piece keeps its tile";
}

TEST_F(TilePassTest, APassLabelsTheLevelThenFitsOneTileAFrameAndLeavesTheStartTile) {
    // Start tile, the second tile 8 cells on, then a run along heading 90.
    Tilemap* map = MakeMap(
        "level_7", {{{0, 0, 0}, START_TILE}, {{0, 8, 0}, BASE_TILE}, {{0, 12, 0}, BASE_TILE}, {{0, 16, 0}, BASE_TILE}});
    GameObject* level = map->gameObject();
    manager->InitTilemap({level}, nullptr);
    // Starting the pass runs it up to its first wait: the label and the first tile.
    ASSERT_TRUE(manager->passRunning());
    Level* l = level->GetComponent<Level>();
    ASSERT_NE(l, nullptr);
    ASSERT_NE(l->canvasText.Get(), nullptr);
    GameObject* label = level->Find("SpawnPos")->GetChild(0);
    ASSERT_NE(label, nullptr);
    // The label counts from 1 while the level names count from 0, so level_7 shows 8.
    EXPECT_EQ(label->GetComponentInChildren<Text>(true)->text, "8");
    EXPECT_EQ(l->canvasText.Get(), label->GetComponent<CanvasGroup>());
    EXPECT_EQ(label->localPosition, Vec3(0, 0, 0));
    EXPECT_FLOAT_EQ(label->localScale.x, 0.3f);

    // The second tile's backward side is open (the start tile is 8 cells away): an end, turned
    // by the start heading + 180.
    EXPECT_EQ(map->GetTile({0, 8, 0})->name, "EndTile");
    EXPECT_FLOAT_EQ(Rotation(*map, {0, 8, 0}), 270);
    EXPECT_EQ(map->GetTile({0, 16, 0})->name, BASE_TILE) << "one tile a frame";
    // This frame goes to the tile at y = 12, which has track on both sides and stays a base tile,
    // so the tile at y = 16 is still untouched.
    Step(1);
    EXPECT_EQ(map->GetTile({0, 16, 0})->name, BASE_TILE);
    Step(1);
    EXPECT_EQ(map->GetTile({0, 16, 0})->name, "EndTile");
    // Its only neighbour is at y = 12, on side 270, so the end points to 90.
    EXPECT_FLOAT_EQ(Rotation(*map, {0, 16, 0}), 90);
    Step(2);
    EXPECT_FALSE(manager->passRunning());
    // Fitted like the others, the start tile would have become an AloneTile, because the cell four
    // away at y = 4 is empty.
    EXPECT_EQ(map->GetTile({0, 0, 0})->name, START_TILE);
    EXPECT_FLOAT_EQ(Rotation(*map, {0, 0, 0}), 0);
    EXPECT_EQ(map->GetCellScale({0, 0, 0}), Vec2(16, 16));
}

TEST_F(TilePassTest, MapsHandedOverDuringAPassWaitTheirTurnAndKeepTheirOwnNeighbours) {
    // Both maps use the same cells: a pass that read the other map's neighbours would fit them
    // wrongly (and write tiles into the other map).
    Tilemap* a = MakeMap("level_1", {{{0, 0, 0}, BASE_TILE}, {{4, 0, 0}, BASE_TILE}, {{8, 0, 0}, BASE_TILE}});
    // No two cells here are four apart, so each tile must end up alone. Read against the first
    // map, the tile at 0 would find a neighbour at x = 4 and become an end.
    Tilemap* b = MakeMap("level_2", {{{0, 0, 0}, BASE_TILE}, {{8, 0, 0}, BASE_TILE}, {{100, 0, 0}, BASE_TILE}});
    manager->InitTilemap({a->gameObject()}, nullptr);
    Step(1);
    manager->InitTilemap({b->gameObject()}, nullptr);
    // The pass adds the Level component when it begins on a map, so its absence shows that this
    // one has not been started.
    EXPECT_EQ(b->gameObject()->GetComponent<Level>(), nullptr) << "b waits behind a";
    EXPECT_EQ(b->GetTile({0, 0, 0})->name, BASE_TILE);
    // Enough frames for both passes, with three cells in each map.
    Step(10);
    EXPECT_FALSE(manager->passRunning());
    // A tile written into the wrong map shows in the count: the cell at x = 100 exists only in the
    // second map and would make four here.
    EXPECT_EQ(a->tileCount(), 3u);
    EXPECT_EQ(b->tileCount(), 3u);
    EXPECT_EQ(a->GetTile({0, 0, 0})->name, "EndTile");
    EXPECT_FLOAT_EQ(Rotation(*a, {0, 0, 0}), 180);
    EXPECT_EQ(a->GetTile({4, 0, 0})->name, BASE_TILE);
    EXPECT_EQ(a->GetTile({8, 0, 0})->name, "EndTile");
    EXPECT_FLOAT_EQ(Rotation(*a, {8, 0, 0}), 0);
    EXPECT_NE(b->gameObject()->GetComponent<Level>(), nullptr);
    for (Vec3Int c : {Vec3Int{0, 0, 0}, Vec3Int{8, 0, 0}, Vec3Int{100, 0, 0}})
        EXPECT_EQ(b->GetTile(c)->name, "AloneTile");
}

TEST_F(TilePassTest, LabelTextIsTheNumberAfterTheFirstUnderscorePlusOne) {
    EXPECT_EQ(TilemapManager::LabelText("level_0"), "1");
    EXPECT_EQ(TilemapManager::LabelText("level_7"), "8");
    EXPECT_EQ(TilemapManager::LabelText("level_12"), "13");
    // The part after the underscore is not a number here, so the label is a star instead of a
    // count.
    EXPECT_EQ(TilemapManager::LabelText("level_finish"), "\u2605");
}
