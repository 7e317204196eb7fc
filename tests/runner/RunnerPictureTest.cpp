// The runner's scene drawn offscreen: track, lit next indicator, coins, the chosen character on
// its own colours. Set SWITCHBACK_KEEP_SHOTS to a folder to keep the pictures.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/render/Camera.h"
#include "platform/render/Picture.h"
#include "platform/render/Tilemap.h"
#include "platform/sdl/SdlBackend.h"
#include "play/MainGameController.h"
#include "runner/Actions.h"
#include "runner/Coin.h"
#include "runner/PlayerManager.h"
#include "runner/PlayerMovement.h"
#include "scenes/LevelTemplates.h"
#include "scenes/RunnerTemplates.h"
#include "tests/runner/RunnerFixture.h"
#include "tests/support/PngShot.h"

class RunnerPictureTest : public RunnerTest {};

// Big pictures drawn turned and partly outside the view (the start disc, the background) are in
// this picture on purpose: the software renderer once read past their textures there.
TEST_F(RunnerPictureTest, TheRunnerOnItsTrackLooksLikeTheGame) {
    SdlOptions o;
    o.offscreen = true;
    o.width = 540;
    o.height = 960;
    SdlBackend backend(o);
    // Pictures cached by earlier tests were rasterised for no screen at all.
    Picture::ClearCache();
    Picture::SetLazyDecoding(false);

    ChooseCharacter(2, "#C8553D");
    scenes::CreateBackground(camera);
    // An S of track: east from the start disc, a turn north, a jump over a gap, a turn east.
    scenes::LevelTileKinds kinds = scenes::MakeLevelTileKinds();
    GameObject* level = MakeLevel("level_0", {}, {}, {}, 0);
    auto* map = level->GetComponent<Tilemap>();
    level->AddComponent<TilemapRenderer>()->sortingOrder = scenes::TILE_SORTING_ORDER;
    auto put = [&](Vec3Int c, const std::shared_ptr<TileBase>& kind, float rotation) {
        map->SetCellTransform(c, rotation, 4);
        map->SetTile(c, kind);
    };
    map->SetCellTransform({0, 0, 0}, 0, 16);  // the large start disc, as level files scale it
    map->SetTile({0, 0, 0}, kinds.startTile);
    put({8, 0, 0}, kinds.endTile, 180);
    put({12, 0, 0}, kinds.baseTile, 0);
    put({16, 0, 0}, kinds.cornerTile, 0);  // from heading 0 to heading 90
    put({16, 4, 0}, kinds.baseTile, 0);
    put({16, 8, 0}, kinds.endTile, 90);  // take-off
    put({16, 12, 0}, kinds.gapTile, 0);
    put({16, 16, 0}, kinds.endTile, 270);  // landing
    put({16, 20, 0}, kinds.cornerTile, 180);
    put({20, 20, 0}, kinds.baseTile, 0);
    put({24, 20, 0}, kinds.endTile, 0);
    GameObject* indicators = level->Find("Actions");
    GameObject* indicatorTemplate = scenes::MakeIndicatorTemplate(holder);
    struct At {
        Vec3 p;
        int angle;
        bool jump;
    };
    for (At a : {At{{16, 0, 0}, 90, false}, At{{16, 8, 0}, 90, true}, At{{16, 20, 0}, 0, false}}) {
        GameObject* ind = GameObject::Clone(*indicatorTemplate, indicators);
        ind->SetPosition(a.p);
        ind->GetComponent<Actions>()->SetAction(a.angle, a.jump);
    }
    GameObject* coinTemplate = scenes::CreateCoinTemplate(holder);
    scenes::PlaceCoinTemplate(*coinTemplate);
    for (Vec3 p : {Vec3{12, 0, 0}, Vec3{16, 4, 0}, Vec3{16, 12, 0}}) {
        GameObject* coin = GameObject::Clone(*coinTemplate, p, {0, 0, 0}, level);
        coin->GetComponent<Coin>()->Init(LevelHost::RunnerContextOf(controller));
        coin->GetComponent<Coin>()->UpdateSprite();
    }

    SpawnRunner(level);
    camera->localPosition = {6, 4, -10};
    movement->StartMove();
    for (int i = 0; i < 25; ++i) RunFrame();  // on the way to the first turn, legs swinging

    std::string file = dataDir + "/runner.png";
    ASSERT_TRUE(backend.SaveScreenshot(file));
    KeepShot(file, "runner_track.png");
    PngShot png(file);
    ASSERT_TRUE(png.ok());
    // Not blank: the character's clear colour at a corner, and a rich picture overall.
    SDL_Color corner = png.At(2, 2);
    EXPECT_NEAR(corner.r, 0xC8, 40);
    EXPECT_NEAR(corner.g, 0x55, 40);
    EXPECT_NEAR(corner.b, 0x3D, 40);
    std::set<uint32_t> colours;
    for (int y = 0; y < png.height(); y += 4)
        for (int x = 0; x < png.width(); x += 4) {
            SDL_Color c = png.At(x, y);
            colours.insert(uint32_t(c.r >> 3) << 10 | uint32_t(c.g >> 3) << 5 | uint32_t(c.b >> 3));
        }
    EXPECT_GT(colours.size(), 60u);

    // The runner drawn where it stands: its pixels differ from the cream track around it.
    Vec2 at = camera->GetComponent<Camera>()->WorldToScreenPoint(RunnerPos() + Vec3{0, 0.2f, 0});
    SDL_Color body = png.At(int(at.x), int(at.y));
    EXPECT_FALSE(body.r > 230 && body.g > 220 && body.b > 205) << "runner missing at " << at.x << "," << at.y;
}
