// The sound manager on the play scene's side: switches and fades, effects on the effects source,
// the click sound on buttons, a new effects source per play start, and scene loads after the fade.
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "play/EventManager.h"
#include "tests/scenes/ManagerFixture.h"

namespace {
// Adds no set-up of its own. Each test calls MakeManagers itself, because the record's switches
// have to be chosen before Init reads them.
class SoundManagerTest : public ManagerTest {};

TEST_F(SoundManagerTest, MusicOffFadesThenDisables) {
    MakeManagers();
    StartPlayScene();
    // Lets the opening fade finish, so that the switch below starts from full volume. A fade lasts
    // about half a second: these tests find it part-way at 0.25 s and over at 0.55 s.
    StepSeconds(0.6);
    ASSERT_TRUE(music()->enabled());
    EXPECT_FLOAT_EQ(music()->volume, 1);
    EXPECT_TRUE(AudioSystem::IsSourcePlaying(music()->Id()));

    sound->SetMusicStatus(false);
    // Near the middle of the fade the volume is well away from both ends. The wide band from 0.2
    // to 0.8 leaves room for frame timing, and the next step takes the total to 0.55 s.
    StepSeconds(0.25);
    EXPECT_TRUE(music()->enabled()) << "still fading";
    EXPECT_GT(music()->volume, 0.2f);
    EXPECT_LT(music()->volume, 0.8f);
    StepSeconds(0.3);
    EXPECT_FALSE(music()->enabled());
    EXPECT_FLOAT_EQ(music()->volume, 0);
    EXPECT_FALSE(AudioSystem::IsSourcePlaying(music()->Id()));
}

TEST_F(SoundManagerTest, MusicOnFromOffTweensWhileDisabledThenEnablesAtFullVolume) {
    MakeManagers();
    StartPlayScene();
    StepSeconds(0.6);
    sound->SetMusicStatus(false);
    StepSeconds(0.6);
    ASSERT_FALSE(music()->enabled());
    ASSERT_FLOAT_EQ(music()->volume, 0);

    sound->SetMusicStatus(true);
    StepSeconds(0.25);
    // Switching on is not the mirror of switching off: the volume climbs while the source is still
    // disabled, so nothing is heard until the fade has ended.
    EXPECT_FALSE(music()->enabled()) << "the source waits for the end of the fade";
    EXPECT_GT(music()->volume, 0.2f);
    EXPECT_LT(music()->volume, 0.8f);
    EXPECT_FALSE(AudioSystem::IsSourcePlaying(music()->Id()));
    StepSeconds(0.3);
    EXPECT_TRUE(music()->enabled());
    EXPECT_FLOAT_EQ(music()->volume, 1);
    // Playback is checked one frame after the source is seen enabled, not within the same frame.
    Step();
    EXPECT_TRUE(AudioSystem::IsSourcePlaying(music()->Id()));
}

TEST_F(SoundManagerTest, MusicOffInTheRecordNeverStartsAtAPlayStartOrAMainScreenStart) {
    for (bool playScene : {true, false}) {
        SCOPED_TRACE(playScene ? "play scene" : "main screen");
        // Each pass needs a fresh engine and an empty recording, or plays from the first pass
        // would be counted in the second. MakeManagers then refills the fixture's pointers.
        Engine::Reset();
        AudioSystem::ClearRecorded();
        MakeManagers(true, false);
        if (playScene) {
            StartPlayScene();
        } else {
            SoundCues cues;
            // The main screen has no controller, so the record is passed directly, together with
            // cues that name nothing.
            sound->Init(nullptr, data->userData, cues);
        }
        EXPECT_FALSE(music()->enabled()) << "off at once";
        // Looks at each of the 60 frames and not just at the last one, so a source that is enabled
        // or heard for a single frame is caught too.
        for (int frame = 0; frame < 60; ++frame) {
            Step();
            ASSERT_FALSE(AudioSystem::IsSourcePlaying(music()->Id())) << "frame " << frame;
            ASSERT_FALSE(music()->enabled()) << "frame " << frame;
        }
        EXPECT_TRUE(Plays("Sounds/music").empty()) << "the music never started";
    }
}

TEST_F(SoundManagerTest, MusicOnInTheRecordFadesInFromTheStart) {
    MakeManagers(true, true);
    StartPlayScene();
    EXPECT_TRUE(music()->enabled()) << "heard while it fades in";
    StepSeconds(0.25);
    EXPECT_GT(music()->volume, 0.2f);
    EXPECT_LT(music()->volume, 0.8f);
    EXPECT_TRUE(AudioSystem::IsSourcePlaying(music()->Id()));
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(music()->volume, 1);
    // A single recorded play across the whole fade shows that changing the volume doesn't restart
    // the music.
    EXPECT_EQ(Plays("Sounds/music").size(), 1u);
}

TEST_F(SoundManagerTest, TheLastSwitchWinsWhenTheMusicIsSwitchedTwiceWithinAFade) {
    for (bool endOn : {true, false}) {
        SCOPED_TRACE(endOn ? "off then on" : "on then off");
        Engine::Reset();
        // The record starts opposite to endOn, so the first switch is a real change. With endOn
        // true the music starts off, goes on at 0 s, off at 0.2 s and on again at 0.3 s, each
        // switch falling inside the fade before it. A replaced fade that still ran its ending
        // could leave the source in the wrong state.
        MakeManagers(true, !endOn);
        StartPlayScene();
        StepSeconds(0.6);
        sound->SetMusicStatus(endOn);
        StepSeconds(0.2);
        sound->SetMusicStatus(!endOn);
        StepSeconds(0.1);
        sound->SetMusicStatus(endOn);
        StepSeconds(0.6);
        EXPECT_EQ(music()->enabled(), endOn);
        EXPECT_FLOAT_EQ(music()->volume, endOn ? 1.f : 0.f);
    }
}

TEST_F(SoundManagerTest, SoundSwitchGovernsEveryEffect) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "sound on" : "sound off");
        Engine::Reset();
        AudioSystem::ClearRecorded();
        MakeManagers(on, true);
        MainGameController* gc = StartPlayScene();
        EXPECT_EQ(effects()->enabled(), on);
        EXPECT_FLOAT_EQ(effects()->volume, on ? 1.f : 0.f);
        gc->eventManager->scoredEvent.Invoke();
        gc->eventManager->jumpEvent.Invoke();
        gc->eventManager->swingEvent.Invoke();
        sound->PlaySound(sound->gameOverSound);
        sound->PlaySound(sound->winSound);
        // Plays expected for each clip so far: 1 with the sound on, 0 with it off. The coin scored
        // after switching back on makes that n + 1, so 2 or 1, which also shows that effects
        // missed while off are not played late.
        size_t n = on ? 1 : 0;
        for (const char* clip : {"Sounds/coin", "Sounds/jump", "Sounds/turn", "Sounds/gameover", "Sounds/win"}) {
            auto plays = Plays(clip);
            ASSERT_EQ(plays.size(), n) << clip;
            if (on) {
                EXPECT_EQ(plays[0].sourceId, effects()->Id());
                EXPECT_FLOAT_EQ(plays[0].volume, 1);
            }
        }
        // Switched back on: full volume at once.
        sound->SetSoundStatus(true);
        gc->eventManager->scoredEvent.Invoke();
        auto coins = Plays("Sounds/coin");
        ASSERT_EQ(coins.size(), n + 1);
        EXPECT_FLOAT_EQ(coins.back().volume, 1);
    }
}

TEST_F(SoundManagerTest, CoinsInQuickSuccessionOverlap) {
    MakeManagers();
    MainGameController* gc = StartPlayScene();
    double length = sound->coinSound->length();
    // The coins start one frame apart, so the clip must outlast those frames for the voices to
    // overlap. At 60 frames a second three frames take 0.05 s, well inside the 0.1 s required
    // here.
    ASSERT_GT(length, 0.1);
    for (int i = 0; i < 3; ++i) {
        gc->eventManager->scoredEvent.Invoke();
        Step();
    }
    EXPECT_EQ(Plays("Sounds/coin").size(), 3u);
    // The music loop plus three coin voices, all sounding at once.
    EXPECT_EQ(AudioSystem::PlayingCount(), 4u);
}

TEST_F(SoundManagerTest, EachPlayStartAddsASourceAndOnlyTheLastPlays) {
    MakeManagers();
    size_t templateSources = 0;
    for (auto& c : sound->gameObject()->components())
        if (dynamic_cast<AudioSource*>(c.get())) ++templateSources;
    ASSERT_EQ(templateSources, 2u);

    MainGameController* gc = nullptr;
    for (int i = 0; i < 3; ++i) {
        // Leaves one controller at each Init, as with real scene changes, while the sound manager
        // and the sources already added to it stay.
        if (gc) GameObject::Destroy(gc->gameObject());  // the old play scene goes
        Step();
        gc = StartPlayScene();
    }
    std::vector<AudioSource*> sources;
    for (auto& c : sound->gameObject()->components())
        if (auto* s = dynamic_cast<AudioSource*>(c.get())) sources.push_back(s);
    // Init adds a source and removes none, so three starts leave 2 + 3 = 5, and effects() has to
    // move on to the newest.
    ASSERT_EQ(sources.size(), templateSources + 3);
    EXPECT_EQ(effects(), sources.back());

    gc->eventManager->jumpEvent.Invoke();
    gc->eventManager->jumpEvent.Invoke();
    auto jumps = Plays("Sounds/jump");
    // Two jumps must give two plays; more would mean that a source from an earlier start still
    // answers.
    ASSERT_EQ(jumps.size(), 2u);
    for (auto& p : jumps) EXPECT_EQ(p.sourceId, sources.back()->Id());
}

TEST_F(SoundManagerTest, ButtonsGetOneClickSoundEachInit) {
    MakeManagers();
    GameObject* panel = GameObject::Create("Panel");
    auto* shown = GameObject::Create("Shown", panel)->AddComponent<Button>();
    GameObject* hidden = GameObject::Create("Hidden", panel);
    hidden->SetActive(false);
    auto* hiddenButton = hidden->AddComponent<Button>();
    // A kept-alive button is met at every Init.
    GameObject* kept = GameObject::Create("Kept");
    kept->KeepAlive();
    auto* keptButton = kept->AddComponent<Button>();

    // Init meets the same three buttons twice, one of them on an inactive object. If the second
    // pass added to the first, the list would hold 6 entries and the three clicks would play 6
    // sounds.
    StartPlayScene();
    StartPlayScene();
    EXPECT_EQ(sound->listButton.size(), 3u);
    shown->onClick.Invoke();
    hiddenButton->onClick.Invoke();
    keptButton->onClick.Invoke();
    EXPECT_EQ(Plays("Sounds/click").size(), 3u);
}

TEST_F(SoundManagerTest, SceneLoadWaitsForTheFadeWhetherOrNotMusicIsOn) {
    for (bool musicOn : {true, false}) {
        SCOPED_TRACE(musicOn ? "music on" : "music off");
        Engine::Reset();
        SceneManager::ClearRegistry();
        SceneManager::Register("Start", [](Scene&) {});
        SceneManager::Register("Target", [](Scene&) {});
        SceneManager::LoadScene("Start");
        Step();
        MakeManagers(true, musicOn);
        MainGameController* gc = StartPlayScene();
        StepSeconds(0.6);

        gc->eventManager->loadSceneEvent.Invoke("Target");
        // Brackets the fade: at 0.45 s the old scene must still be active, at 0.55 s the new one.
        // The same times hold with music off, although there is then no audible volume to lower.
        StepSeconds(0.45);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Start");
        StepSeconds(0.1);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Target");
        EXPECT_FLOAT_EQ(music()->volume, 0);
        // The same manager serves the next scene.
        EXPECT_TRUE(Ref<SoundManager>(sound));
    }
}
}  // namespace
