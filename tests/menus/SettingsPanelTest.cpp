// The settings pop-up in the real main screen: the switches, the record, the saves and the
// sound manager.
#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "data/SaveLoadController.h"
#include "data/UserDataController.h"
#include "menus/MainUIManager.h"
#include "menus/PanelSettings.h"
#include "menus/ToggleStatus.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Picture.h"
#include "platform/services/Toast.h"
#include "platform/ui/Image.h"
#include "tests/menus/CharsFixture.h"

namespace {
const char* SOUND = "PanelSettings/soundToggle";
const char* MUSIC = "PanelSettings/musicToggle";

// Reads the animator's flag, which can be checked straight after a tap, while the knob still needs
// time to slide.
bool SwitchOn(const Ref<ToggleStatus>& status) { return status->btnAnimator->GetBool("on"); }
std::string TrackOf(const Ref<ToggleStatus>& status) { return status->background->picture->path(); }
GameObject* Knob(const Ref<ToggleStatus>& status) { return status->gameObject()->Find("knob"); }
}  // namespace

class SettingsPopup : public CharsTest {
protected:
    AudioSource* Music() const { return ui->soundManager->backgroundMusicSource.Get(); }
    AudioSource* Effects() const { return ui->soundManager->audioSource.Get(); }
};

TEST_F(SettingsPopup, TwoMusicTapsRestoreTheFlagSaveTwiceAndFadeOutAndIn) {
    OpenMainScreen();
    ShowSettings();
    PanelSettings* panel = SettingsPanel();
    ASSERT_TRUE(Music()->enabled());
    ASSERT_FLOAT_EQ(Music()->volume, 1);
    // The counter starts from zero here, so the totals of 1 and 2 below count the taps alone and
    // not saves made while the screen opened.
    saves = 0;

    Tap(MUSIC);
    EXPECT_FALSE(Record().musicActive);
    EXPECT_EQ(saves, 1);
    // Reads the stored record back, so a flag changed only in memory would fail here.
    EXPECT_FALSE(SaveLoadController::LocalLoadJson()->musicActive);
    EXPECT_FALSE(SwitchOn(panel->musicToggleStatus));
    EXPECT_EQ(TrackOf(panel->musicToggleStatus), "Sprites/UI/switch_bg_off");
    // A quarter of a second in, the volume must lie between 0.2 and 0.8. A sudden cut would
    // already read 0, and a fade that had not begun would still read 1. After 0.65 seconds in all
    // it must be 0, with the source disabled.
    StepSeconds(0.25);
    EXPECT_GT(Music()->volume, 0.2f) << "fading, not cut";
    EXPECT_LT(Music()->volume, 0.8f);
    StepSeconds(0.4);
    EXPECT_FLOAT_EQ(Music()->volume, 0);
    EXPECT_FALSE(Music()->enabled());
    EXPECT_NEAR(Knob(panel->musicToggleStatus)->localPosition.x, -40, 0.01) << "the knob slid to off";

    Tap(MUSIC);
    EXPECT_TRUE(Record().musicActive);
    EXPECT_EQ(saves, 2);
    EXPECT_TRUE(SaveLoadController::LocalLoadJson()->musicActive);
    EXPECT_TRUE(SwitchOn(panel->musicToggleStatus));
    // The way back is checked with the same window: the volume climbs from 0 and is full after
    // 0.65 seconds.
    StepSeconds(0.25);
    EXPECT_GT(Music()->volume, 0.2f);
    EXPECT_LT(Music()->volume, 0.8f);
    StepSeconds(0.4);
    EXPECT_FLOAT_EQ(Music()->volume, 1);
    EXPECT_TRUE(Music()->enabled());
    EXPECT_NEAR(Knob(panel->musicToggleStatus)->localPosition.x, 40, 0.01);
    EXPECT_EQ(TrackOf(panel->musicToggleStatus), "Sprites/UI/switch_bg_on");
}

TEST_F(SettingsPopup, ShowingItThreeTimesThenOneSoundTapFlipsOnce) {
    OpenMainScreen();
    // With the call after the loop the panel is shown four times. If each showing added one more
    // tap handler, a single tap would flip the flag four times, leaving it true, and save four
    // times instead of once.
    for (int i = 0; i < 3; ++i) {
        ShowSettings();
        TapAndSettle("PanelSettings/closeBtn");
        EXPECT_FALSE(Shown(SettingsPanel()->gameObject()));
    }
    ShowSettings();
    saves = 0;
    Tap(SOUND);
    EXPECT_FALSE(Record().soundActive);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(CountLogged("sound status False"), 1u);
    EXPECT_FALSE(Effects()->enabled()) << "the effects are off at once";
    // Drops the sounds recorded so far, so the empty list below speaks only of the music tap made
    // while the sound is off.
    AudioSystem::ClearRecorded();
    Tap(MUSIC);
    StepSeconds(0.6);
    EXPECT_TRUE(Plays("Sounds/click").empty()) << "no click with the sound off";
    Tap(SOUND);
    EXPECT_TRUE(Record().soundActive);
    EXPECT_TRUE(Effects()->enabled());
    EXPECT_EQ(CountLogged("sound status True"), 1u);
}

TEST_F(SettingsPopup, MusicOffInTheSavedRecordOpensWithTheSwitchOff) {
    // The two flags differ, so a panel that read both switches from one flag would fail on one of
    // them.
    OpenMainScreen([](UserData& r) {
        r.musicActive = false;
        r.soundActive = true;
    });
    ShowSettings();
    PanelSettings* panel = SettingsPanel();
    EXPECT_FALSE(SwitchOn(panel->musicToggleStatus));
    EXPECT_TRUE(SwitchOn(panel->soundToggleStatus));
    EXPECT_EQ(TrackOf(panel->musicToggleStatus), "Sprites/UI/switch_bg_off");
    EXPECT_EQ(TrackOf(panel->soundToggleStatus), "Sprites/UI/switch_bg_on");
    EXPECT_NEAR(Knob(panel->musicToggleStatus)->localPosition.x, -40, 0.01);
    EXPECT_NEAR(Knob(panel->soundToggleStatus)->localPosition.x, 40, 0.01);
    EXPECT_FALSE(Music()->enabled());
    EXPECT_EQ(saves, 0) << "showing the panel saves nothing";
}

TEST_F(SettingsPopup, CloseBringsTheWorldListBack) {
    OpenMainScreen();
    Tap("Panel_MainTitle/ButtonPlay");
    StepSeconds(0.6);
    GameObject* worlds = SceneManager::ActiveScene()->FindObject("Panel_SelectWorld");
    ASSERT_NE(worlds, nullptr);
    Tap("settingBtn");
    StepSeconds(0.7);
    EXPECT_TRUE(Shown(SettingsPanel()->gameObject()));
    EXPECT_FALSE(Shown(worlds)) << "the world list made room for the pop-up";
    TapAndSettle("PanelSettings/closeBtn");
    EXPECT_FALSE(Shown(SettingsPanel()->gameObject()));
    EXPECT_TRUE(Shown(worlds));
}

// A switch whose save fails shows what is saved, the sound follows it, and the player is told.
TEST_F(SettingsPopup, AFailedSaveLeavesTheSwitchAndTheSoundAsSaved) {
    OpenMainScreen([](UserData&) {});  // a saved record to keep
    ShowSettings();
    PanelSettings* panel = SettingsPanel();
    // From here saves fail until the flag is cleared. The record in memory, the stored one and the
    // switch must then all still say on.
    failSaves = true;
    Tap(MUSIC);
    EXPECT_TRUE(Record().musicActive);
    // The loaded record can be empty, so it is asserted before the next line reads through it.
    ASSERT_TRUE(SaveLoadController::LocalLoadJson());
    EXPECT_TRUE(SaveLoadController::LocalLoadJson()->musicActive);
    EXPECT_TRUE(SwitchOn(panel->musicToggleStatus));
    EXPECT_EQ(Toast::CurrentText(), "Could not save. Try again.");
    Tap(SOUND);
    EXPECT_TRUE(Record().soundActive);
    EXPECT_TRUE(SwitchOn(panel->soundToggleStatus));
    EXPECT_EQ(TrackOf(panel->soundToggleStatus), "Sprites/UI/switch_bg_on");
    // 0.7 seconds is longer than the 0.65 in which the first test sees a fade finish, so a
    // fade-out started by the failed tap would have reached 0 by now.
    StepSeconds(0.7);
    EXPECT_TRUE(Music()->enabled());
    EXPECT_FLOAT_EQ(Music()->volume, 1);
    EXPECT_TRUE(Effects()->enabled());

    failSaves = false;  // the disk is back: a tap flips and saves
    // The failed tap left the sound on, so this one must turn it off; a flip kept in memory
    // earlier would make it turn on instead.
    Tap(SOUND);
    EXPECT_FALSE(Record().soundActive);
    EXPECT_FALSE(SaveLoadController::LocalLoadJson()->soundActive);
    EXPECT_FALSE(Effects()->enabled());
}
