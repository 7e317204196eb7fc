// The main screen opens out of black instead of cutting in: the veil over it starts opaque, thins
// each frame, is gone after its time, and never takes the first tap.
#include "menus/ScreenFadeIn.h"

#include "menus/NavigateController.h"
#include "platform/ui/Image.h"
#include "tests/menus/MainScreenFixture.h"

namespace {
float VeilAlpha(GameObject* veil) { return veil->GetComponent<Image>()->color.a; }
}  // namespace

TEST_F(MainScreenTest, TheScreenFadesInOutOfBlackAndSwitchesTheVeilOff) {
    SceneManager::LoadScene("MainScreen");
    Step(1);
    GameObject* veil = Find("FadeIn");
    ASSERT_NE(veil, nullptr);
    ASSERT_TRUE(veil->activeInHierarchy());
    float last = VeilAlpha(veil);
    EXPECT_GT(last, 0.9f);  // the first frame shown is (nearly) black, like the splash's last
    int frames = 0;
    while (veil->activeInHierarchy() && frames < 120) {
        Step(1);
        ++frames;
        if (!veil->activeInHierarchy()) break;
        const float a = VeilAlpha(veil);
        EXPECT_LE(a, last) << "frame " << frames;  // never darker again
        last = a;
    }
    EXPECT_FALSE(veil->activeInHierarchy());
    // 0.4 s at 60 frames a second, give or take the frame that finishes the tween.
    EXPECT_GE(frames, 22);
    EXPECT_LE(frames, 27);
}

TEST_F(MainScreenTest, ATapDuringTheFadeReachesTheButtonUnderTheVeil) {
    SceneManager::LoadScene("MainScreen");
    Step(2);
    ASSERT_TRUE(Find("FadeIn")->activeInHierarchy());
    ui = Engine::FindObjectOfType<MainUIManager>();
    ASSERT_NE(ui, nullptr);
    Tap("Panel_MainTitle/ButtonPlay");
    StepSeconds(1.0);
    EXPECT_EQ(ui->navigateController->currentPanelNumber, 1);  // the world list
}
