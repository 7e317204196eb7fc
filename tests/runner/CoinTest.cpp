// Coins: collected once by the runner, ignored by anything else, shrinking away; the theme cycle.
#include "platform/physics/Physics2D.h"
#include "platform/render/Picture.h"
#include "platform/render/Sprite.h"
#include "play/MainGameController.h"
#include "runner/Coin.h"
#include "runner/CoinTheme.h"
#include "runner/PlayerManager.h"
#include "runner/PlayerMovement.h"
#include "scenes/RunnerTemplates.h"
#include "tests/runner/RunnerFixture.h"

// Coins in these tests are placed by hand, apart from a level, so a test decides where a coin lies
// and which theme picture is current when it is placed.
class CoinTest : public RunnerTest {
protected:
    // The first call makes the template under holder, which is inactive, so the template itself
    // stays out of play and later calls clone it. Init hands over the runner context, then
    // UpdateSprite sets the picture. A theme change before this call therefore shows on the coin,
    // and one after it does not.
    GameObject* PlaceCoin(Vec3 at) {
        if (!coinTemplate) coinTemplate = scenes::CreateCoinTemplate(holder);
        GameObject* coin = GameObject::Clone(*coinTemplate, at, {0, 0, 0});
        Coin* c = coin->GetComponent<Coin>();
        c->Init(LevelHost::RunnerContextOf(controller));
        c->UpdateSprite();
        return coin;
    }
    // Null until the first PlaceCoin. The test framework builds a new fixture object for each
    // test, so no template is carried from one test to the next.
    GameObject* coinTemplate = nullptr;
};

TEST_F(CoinTest, TheRunnerCollectsACoinOnceAndItShrinksAway) {
    SpawnRunner(MakeLevel("level_0", Straight({0, 0, 0}, 0, 6), {}, {}, 0));
    GameObject* coin = PlaceCoin({12, 0, 0});
    Coin* c = coin->GetComponent<Coin>();
    EXPECT_EQ(c->triggerArea.Get(), coin->GetComponent<BoxCollider2D>());
    EXPECT_EQ(c->coinSprite.Get(), coin->GetComponent<Sprite>());
    movement->StartMove();
    ASSERT_TRUE(RunTo(0, 12));
    // RunTo returned with the runner at 12 or at most one frame's travel (0.2 units) past it, so
    // its box lies over the coin here.
    Step();
    EXPECT_EQ(scores, 1);
    EXPECT_TRUE(Logged("other.tag Player"));
    // The area is switched off while the coin is still visible and shrinking, and this is what
    // keeps a second touch from counting.
    EXPECT_FALSE(c->triggerArea->enabled());
    // Still touching while it shrinks, and touched again: it never counts twice.
    players->character->localPosition = {0, 30, 0};
    Step();
    players->character->localPosition = {12, 0, 0};
    Step();
    EXPECT_EQ(scores, 1);
    StepSeconds(0.5);
    // The coin ends up inactive rather than destroyed, so the pointer can still be read.
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(coin->localScale, Vec3(0, 0, 0));
    EXPECT_EQ(scores, 1);
}

TEST_F(CoinTest, AnythingButThePlayerOnlyLeavesALogLine) {
    GameObject* coin = PlaceCoin({5, 5, 0});
    GameObject* other = GameObject::Create("rock");
    other->tag = "Rock";
    other->AddComponent<BoxCollider2D>();
    Step(2);
    // The rock starts at the origin, clear of the coin, and is moved onto it only now, so the
    // touch begins during the next two steps.
    other->localPosition = {5, 5, 0};
    Step(2);
    EXPECT_TRUE(Logged("other.tag Rock"));
    EXPECT_EQ(scores, 0);
    EXPECT_TRUE(coin->GetComponent<BoxCollider2D>()->enabled());
    // The scale the template gives a coin, which shows that no shrinking has begun.
    EXPECT_EQ(coin->localScale, Vec3(1.6f, 1.6f, 1));
}

TEST_F(CoinTest, TheThemeCycleSkipsTheFirstPictureUntilItWraps) {
    auto a = Picture::Load("Sprites/Coins/coin_0");
    auto b = Picture::Load("Sprites/Coins/coin_1");
    auto c = Picture::Load("Sprites/Coins/coin_2");
    ASSERT_TRUE(a && b && c);
    coinTheme->coinThemes = {a, b, c};
    coinTheme->currentTheme = a;
    coinTheme->currentSpriteIndex = 0;
    std::vector<Picture*> seen;
    for (int i = 0; i < 5; ++i) {
        // The index moves before the picture is taken: from 0 the five calls give 1, 2, 0, 1, 2,
        // hence b, c, a, b, c.
        coinTheme->ChangeTheme();
        seen.push_back(coinTheme->currentTheme.get());
    }
    EXPECT_EQ(seen, (std::vector<Picture*>{b.get(), c.get(), a.get(), b.get(), c.get()}));

    // With one picture the next index wraps to 0 at once. The current picture is still c from the
    // loop above, so the first call also has to replace it.
    coinTheme->coinThemes = {b};
    coinTheme->currentSpriteIndex = 0;
    for (int i = 0; i < 3; ++i) {
        coinTheme->ChangeTheme();
        EXPECT_EQ(coinTheme->currentTheme, b);
        EXPECT_EQ(coinTheme->currentSpriteIndex, 0);
    }
}

TEST_F(CoinTest, CoinsTakeThePictureCurrentWhenPlacedAndKeepIt) {
    scenes::SetCoinThemes(*coinTheme);
    ASSERT_EQ(coinTheme->coinThemes.size(), 4u);
    GameObject* first = PlaceCoin({0, 0, 0});
    auto before = coinTheme->currentTheme;
    coinTheme->ChangeTheme();
    GameObject* second = PlaceCoin({4, 0, 0});
    EXPECT_EQ(first->GetComponent<Sprite>()->picture, before);
    // One change after SetCoinThemes leads to index 1, and only the coin placed after the change
    // shows that picture.
    EXPECT_EQ(second->GetComponent<Sprite>()->picture, coinTheme->coinThemes[1]);
    EXPECT_NE(before, coinTheme->coinThemes[1]);
}

// A long frame (the 0.1 s cap, 10 frames a second) carries the fastest runner 3.2 units, more
// than a coin and the runner's box together: the runner's box covers the stretch it ran, so the
// coins taken do not depend on the frame rate.
TEST_F(CoinTest, LongFramesTakeTheSameCoinsAsShortOnes) {
    for (double dt : {1.0 / 60, 1.0 / 30, 1.0 / 10}) {
        // One unit of speed for ten levels makes these 12, 22 and 32 units a second.
        for (int level : {1, 100, 200}) {
            SpawnRunner(MakeLevel("level_0", Straight({0, 0, 0}, 0, 30), {}, {}, 0), level);
            std::vector<GameObject*> coins;
            // The offsets run 0.37, 0.74, 0, so the coins do not line up with the runner's frame
            // positions. The last one lies at 100.37, before the 104 where the run stops.
            for (int i = 1; i <= 25; ++i) coins.push_back(PlaceCoin({float(4 * i) + 0.37f * float(i % 3), 0, 0}));
            Step();
            // The count runs on through all the rounds, so each round starts it again from zero.
            scores = 0;
            movement->StartMove();
            while (RunnerPos().x < 4 * 26) RunFrame(false, dt);
            Step(1, dt);
            EXPECT_EQ(scores, 25) << "speed " << movement->speed << " at " << 1 / dt << " fps";
            for (GameObject* c : coins) GameObject::Destroy(c);
            GameObject::Destroy(players->character.Get());
            GameObject::Destroy(currentLevel);
            // The next round puts its runner, level and coins in the same places, so a step passes
            // after the old ones are destroyed.
            Step();
        }
    }
}
