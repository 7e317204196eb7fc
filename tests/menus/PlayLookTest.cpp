// A character bought and chosen on the main screen dresses the runner and colours the camera in
// the next play scene.
#include <gtest/gtest.h>

#include "data/UserDataController.h"
#include "menus/MainUIManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Picture.h"
#include "platform/render/Sprite.h"
#include "runner/CameraManager.h"
#include "runner/PlayerManager.h"
#include "runner/PlayerSkin.h"
#include "scenes/Scenes.h"
#include "tests/menus/CharsFixture.h"

namespace {
std::string PictureOf(const Ref<Sprite>& s) { return s && s->picture ? s->picture->path() : "<none>"; }
}  // namespace

// Adds the step from the main screen into the play scene, so a test can make a choice in the menu
// and then look at the runner it produces.
class PlayLook : public CharsTest {
protected:
    /// Opens world 1 at level 1 and waits until the runner stands in the play scene.
    PlayerManager* EnterPlay() {
        data->GetWorldDataBy(1);
        // World and level are set before the scene is loaded, so they are already in place when it
        // starts.
        data->currentLoadedData.loadedLevel = 1;
        SceneManager::LoadScene(scenes::MAIN_PLAY);
        PlayerManager* pm = nullptr;
        // The runner and its skin may take several frames to appear. The wait stops after 600
        // frames, so the result can be null or still without a skin, and callers have to check
        // both.
        for (int i = 0; i < 600 && !(pm && pm->skin); ++i) {
            Step(1);
            pm = Engine::FindObjectOfType<PlayerManager>();
        }
        Step(2);
        return pm;
    }
};

TEST_F(PlayLook, TheChosenCharactersPicturesAndColourInTheNextPlayScene) {
    OpenMainScreen([](UserData& r) { r.coins = 300; });
    ShowCharacters();
    TapAndSettle("PanelCharacterSelect/CharacterCell_2");
    TapAndSettle("PanelBuyChar/btnConfirm");
    TapAndSettle("PanelInfo/btnAccept");
    // The first tap on this locked character led to the purchase; this second one, after the
    // purchase is confirmed and accepted, chooses it.
    TapAndSettle("PanelCharacterSelect/CharacterCell_2");
    ASSERT_EQ(Record().choosenChar->id, 2);

    PlayerManager* pm = EnterPlay();
    ASSERT_NE(pm, nullptr);
    ASSERT_TRUE(pm->skin);
    PlayerSkin* skin = pm->skin.Get();
    for (const Ref<Sprite>* part : {&skin->body, &skin->legFront, &skin->legBack}) {
        ASSERT_TRUE(*part);
        // The picture's file name equals the name of the object that carries it, so body must show
        // Sprites/Skins/2/body.
        EXPECT_EQ(PictureOf(*part), "Sprites/Skins/2/" + (*part)->gameObject()->name);
    }
    auto* animator = pm->character->GetComponentInChildren<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(animator->runtimeAnimatorController);
    EXPECT_EQ(animator->runtimeAnimatorController->path(), "Animations/2/Player");

    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    Color ember;
    ASSERT_TRUE(ColorUtility::TryParseHtmlString("#C8553D", ember));
    EXPECT_EQ(cam->backgroundColor, ember);
    auto* cm = Engine::FindObjectOfType<CameraManager>();
    ASSERT_NE(cm, nullptr);
    // The camera manager has a sprite of its own, which must come from the same skin folder as the
    // runner.
    EXPECT_EQ(PictureOf(cm->spriteRenderer), "Sprites/Skins/2/" + cm->spriteRenderer->gameObject()->name);
}

TEST_F(PlayLook, AChoiceMadeAfterAPlaySceneShowsAtTheNextOne) {
    OpenMainScreen([](UserData& r) {
        // With every character unlocked, one tap chooses without a purchase.
        for (auto& c : r.listChars) c->unlockedStatus = true;
    });
    PlayerManager* pm = EnterPlay();
    ASSERT_TRUE(pm && pm->skin);
    // Skin 0 is worn first, so the later check for skin 5 proves a change and not a starting
    // value.
    EXPECT_EQ(PictureOf(pm->skin->body), "Sprites/Skins/0/body");

    ReopenMainScreen();
    ShowCharacters();
    TapAndSettle("PanelCharacterSelect/CharacterCell_5");
    // The runner is looked up again because the earlier pointer belongs to a play scene that has
    // since been left.
    pm = EnterPlay();
    ASSERT_TRUE(pm && pm->skin);
    EXPECT_EQ(PictureOf(pm->skin->body), "Sprites/Skins/5/body");
    Color frost;
    ASSERT_TRUE(ColorUtility::TryParseHtmlString("#1F8276", frost));
    EXPECT_EQ(Camera::main()->backgroundColor, frost);
}
