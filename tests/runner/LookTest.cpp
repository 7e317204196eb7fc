// The runner's look per character id: part pictures, animation controller, missing resources.
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/render/Picture.h"
#include "platform/render/Sprite.h"
#include "runner/PlayerAnimation.h"
#include "runner/PlayerManager.h"
#include "runner/PlayerMovement.h"
#include "runner/PlayerSkin.h"
#include "tests/runner/RunnerFixture.h"

namespace {
// A part without a picture reads as "(none)", so a missing resource fails as a plain string
// mismatch instead of a null dereference.
std::string PicturePath(const Ref<Sprite>& s) { return s->picture ? s->picture->path() : "(none)"; }
}  // namespace

class PlayerLookTest : public RunnerTest {
protected:
    // Three tiles on heading 0 are enough, since these tests look at the runner rather than drive
    // it. Each call builds a new level, so a test that spawns twice removes the old runner and
    // level first.
    void Spawn() { SpawnRunner(MakeLevel("level_0", Straight({0, 0, 0}, 0, 3), {}, {}, 0)); }
};

TEST_F(PlayerLookTest, EachCharacterIdGivesTheSameTemplateItsOwnPicturesAndController) {
    for (int id : {0, 3, 5}) {
        ChooseCharacter(id, "#336699");
        Spawn();
        PlayerSkin* skin = players->skin.Get();
        std::string dir = "Sprites/Skins/" + std::to_string(id) + "/";
        EXPECT_EQ(PicturePath(skin->body), dir + "body");
        EXPECT_EQ(PicturePath(skin->legFront), dir + "legFront");
        EXPECT_EQ(PicturePath(skin->legBack), dir + "legBack");
        // The copy's parts, not the template's.
        EXPECT_EQ(skin->body->gameObject()->parent()->parent(), players->character.Get());
        // Each part sits two levels below the character, so the second parent must be the spawned
        // runner itself.
        EXPECT_EQ(skin->legBack->gameObject()->parent()->parent(), players->character.Get());
        EXPECT_TRUE(Logged("body " + std::to_string(id) + " body.name"));
        Animator* animator = players->playerAnimation->animator.Get();
        ASSERT_TRUE(animator->runtimeAnimatorController) << id;
        EXPECT_EQ(animator->runtimeAnimatorController->path(), "Animations/" + std::to_string(id) + "/Player");
        // Both components must hold the same animator. Otherwise the triggers that the movement
        // fires would not reach the controller loaded for this character.
        EXPECT_EQ(animator, movement->animator.Get());
        for (const char* trigger : {"run-trigger", "jump-trigger", "die-trigger", "revive-trigger"})
            EXPECT_GE(animator->runtimeAnimatorController->FindParameter(trigger), 0) << trigger;
        GameObject::Destroy(players->character.Get());
        GameObject::Destroy(currentLevel);
        Step();
    }
}

TEST_F(PlayerLookTest, TwoCharactersLookDifferentWithTheSameTemplate) {
    ChooseCharacter(1, "#3B8B5A");
    Spawn();
    // Taken before the character is destroyed, because the skin it is read from goes with it.
    auto first = players->skin->body->picture;
    GameObject::Destroy(players->character.Get());
    GameObject::Destroy(currentLevel);
    Step();
    ChooseCharacter(4, "#D99A1E");
    Spawn();
    ASSERT_TRUE(first && players->skin->body->picture);
    EXPECT_NE(first->path(), players->skin->body->picture->path());
    // The paths could differ while one shared picture was being changed in place, so the objects
    // are compared too.
    EXPECT_NE(first.get(), players->skin->body->picture.get());
}

TEST_F(PlayerLookTest, ACharacterWithoutResourcesRunsBlankAndUnanimatedWithoutAWord) {
    ChooseCharacter(77, "#336699");
    // Cleared after the choice, so the log checks below cover the spawn alone.
    Log::ClearCapture();
    Spawn();
    EXPECT_FALSE(players->skin->body->picture);
    EXPECT_FALSE(players->skin->legFront->picture);
    EXPECT_FALSE(players->skin->legBack->picture);
    EXPECT_FALSE(players->playerAnimation->animator->runtimeAnimatorController);
    EXPECT_FALSE(Logged("not found"));
    EXPECT_FALSE(Logged("Animations/77"));
    // The run still goes on: the moves fire triggers into an animator with nothing to play.
    movement->StartMove();
    movement->OnGameOver();
    // Nothing is asserted after this: the test passes if five frames with the blank runner go by
    // without a crash.
    Step(5);
}

TEST_F(PlayerLookTest, TheLookIsAppliedOnceAtSpawnAndAChoiceLaterWaitsForTheNextScene) {
    ChooseCharacter(2, "#C8553D");
    Spawn();
    ChooseCharacter(3, "#6C4BA6");
    // Half a second of frames gives a late refresh time to show itself; the body must still come
    // from character 2.
    Step(30);
    EXPECT_EQ(PicturePath(players->skin->body), "Sprites/Skins/2/body");
}
