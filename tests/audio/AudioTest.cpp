// Audio sources against both outputs: what plays is recorded per source, with its volume.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TestWav.h"

namespace {
// A mono 8-bit WAV of `seconds` of a quiet square wave.
std::string Wav(double seconds, int rate = 8000) {
    // Each level lasts 20 samples, so a full wave is 40 samples: 200 Hz at the default rate of
    // 8000. The levels 140 and 116 lie 12 either side of 128, the silence of unsigned 8-bit sound.
    return TestWav(
        seconds, [](uint32_t i) { return uint8_t((i / 20) % 2 ? 140 : 116); }, rate);
}

class AudioTest : public EngineTest {
protected:
    // The clips must be on disk and the root set before a test loads anything. Their lengths
    // (0.25, 1.0 and 0.5 s) are what the timing in the tests below is worked out from.
    void SetUp() override {
        EngineTest::SetUp();
        root = MakeTempDir("audio");
        std::filesystem::create_directories(root + "/Sounds");
        std::ofstream(root + "/Sounds/click.wav", std::ios::binary) << Wav(0.25);
        std::ofstream(root + "/Sounds/long.wav", std::ios::binary) << Wav(1.0);
        std::ofstream(root + "/Sounds/music.wav", std::ios::binary) << Wav(0.5);
        Resources::SetRoot(root);
        // Clips are cached by path, and every test uses the same paths in a folder of its own, so
        // a clip kept from an earlier test would hide the new file.
        AudioClip::ClearCache();
        // Real() is virtual and called from SetUp, not from a constructor, so the derived
        // fixture's answer decides which output opens.
        AudioSystem::Init(Real());
    }
    void TearDown() override {
        EngineTest::TearDown();  // sources go first, then the output
        AudioSystem::Shutdown();
        AudioClip::ClearCache();
        std::filesystem::remove_all(root);
    }
    virtual bool Real() const { return false; }
    AudioSource* MakeSource(const std::string& name, float volume = 1) {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        s->volume = volume;
        return s;
    }
    // Counts by source id, so two sources with the same name stay apart. It sees only what the
    // record still holds: after more than MAX_RECORDED plays, or a ClearRecorded, the number is
    // lower than the plays made.
    size_t PlaysOf(const AudioSource* s) const {
        size_t n = 0;
        for (auto& p : AudioSystem::Recorded()) n += p.sourceId == s->Id();
        return n;
    }
    std::string root;
};

// The same cases run against real SDL_mixer output (the dummy driver in CI).
class RealAudioTest : public AudioTest {
protected:
    // The driver variable has to be set before the base SetUp, which opens the output. The check
    // afterwards stops a test from passing without a real mixer behind it.
    void SetUp() override {
        // SDL's dummy driver opens on every machine (no sound device needed); a machine's own
        // choice of driver is kept.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        AudioTest::SetUp();
        ASSERT_TRUE(AudioSystem::IsReal()) << "no audio driver could open";
    }
    bool Real() const override { return true; }
};

TEST_F(AudioTest, ClipsLoadByPathWavFirstAndMissingIsLoggedOnce) {
    auto a = AudioClip::Load("Sounds/click");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->path(), "Sounds/click");
    EXPECT_NEAR(a->length(), 0.25, 1e-3);
    // Compares the pointers: the second load gives the very same clip object, not an equal copy.
    EXPECT_EQ(AudioClip::Load("Sounds/click"), a);  // cached
    EXPECT_EQ(AudioClip::Load("Sounds/nope"), nullptr);
    EXPECT_EQ(AudioClip::Load("Sounds/nope"), nullptr);
    EXPECT_EQ(CountLogged("audio clip not found: Sounds/nope"), 1u);
}

TEST_F(AudioTest, PlaysAreRecordedPerSourceWithTheirVolume) {
    auto click = AudioClip::Load("Sounds/click");
    auto* fx = MakeSource("Effects", 1);
    auto* quiet = MakeSource("Quiet", 0.25f);
    fx->PlayOneShot(click);
    quiet->PlayOneShot(click, 0.5f);
    quiet->clip = click;
    quiet->Play();
    auto& r = AudioSystem::Recorded();
    ASSERT_EQ(r.size(), 3u);
    struct Want {
        const char* source;
        float volume;
    } want[] = {{"Effects", 1}, {"Quiet", 0.125f}, {"Quiet", 0.25f}};
    // A one-shot is recorded at the source's volume times its own scale, 0.25 * 0.5 = 0.125 for
    // the second play. Play() has no scale, so the third is recorded at the plain 0.25.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r[i].clip, "Sounds/click");
        EXPECT_EQ(r[i].source, want[i].source);
        EXPECT_FLOAT_EQ(r[i].volume, want[i].volume);
        EXPECT_FALSE(r[i].loop);
    }
    EXPECT_EQ(r[0].sourceId, fx->Id());
    EXPECT_EQ(r[1].sourceId, quiet->Id());
}

// A long session keeps only the newest plays, oldest first, in the room it took at the start.
TEST_F(AudioTest, TheRecordKeepsTheNewestPlaysInFixedRoom) {
    auto click = AudioClip::Load("Sounds/click");
    auto* fx = MakeSource("Effects");
    // Taken before the first play, so the comparisons below also catch a block that is allocated
    // only on demand.
    const AudioPlay* room = AudioSystem::Recorded().data();
    // Three times the limit makes the record drop old plays repeatedly, and the extra 5 ends the
    // run off a multiple of the limit.
    const size_t total = AudioSystem::MAX_RECORDED * 3 + 5;
    for (size_t i = 0; i < total; ++i) {
        // The volume serves as a label for the play's number, so the check below can tell which
        // plays were kept and in what order.
        fx->volume = float(i % 1000) / 1000;
        fx->PlayOneShot(click);
        ASSERT_LE(AudioSystem::Recorded().size(), AudioSystem::MAX_RECORDED);
    }
    auto& r = AudioSystem::Recorded();
    EXPECT_EQ(r.data(), room);  // never moved to a larger block
    // The record may drop a batch of old plays at once, so its size after a long run is not fixed;
    // it must only stay above half the limit.
    ASSERT_GT(r.size(), AudioSystem::MAX_RECORDED / 2);
    for (size_t k = 0; k < r.size(); ++k) {  // the last r.size() plays, in order
        // Turns a place in the record into the number of the play: with 10 plays made and 4 kept,
        // place 0 is play 6 and place 3 is play 9.
        const size_t i = total - r.size() + k;
        EXPECT_FLOAT_EQ(r[k].volume, float(i % 1000) / 1000) << k;
    }
    AudioSystem::ClearRecorded();
    EXPECT_TRUE(AudioSystem::Recorded().empty());
    fx->PlayOneShot(click);
    EXPECT_EQ(AudioSystem::Recorded().data(), room);
}

TEST_F(AudioTest, DisabledSourceOrInactiveObjectPlaysNothing) {
    auto click = AudioClip::Load("Sounds/click");
    auto* off = MakeSource("Off");
    off->SetEnabled(false);
    off->PlayOneShot(click);
    off->clip = click;
    off->Play();
    auto* hidden = MakeSource("Hidden");
    hidden->gameObject()->SetActive(false);
    hidden->PlayOneShot(click);
    EXPECT_TRUE(AudioSystem::Recorded().empty());
    EXPECT_EQ(AudioSystem::PlayingCount(), 0u);
    off->SetEnabled(true);  // a one-shot clip is not replayed by enabling
    EXPECT_EQ(PlaysOf(off), 0u);
}

TEST_F(AudioTest, OneShotsOverlapAndEndAfterTheirLength) {
    auto click = AudioClip::Load("Sounds/click");
    auto* fx = MakeSource("Effects");
    fx->PlayOneShot(click);
    Step(6);  // 0.1 s
    fx->PlayOneShot(click);
    fx->PlayOneShot(click);
    EXPECT_EQ(AudioSystem::PlayingCount(), 3u);
    // The first click is now 0.3 s old, past its 0.25 s, and the other two are 0.2 s old. The next
    // 0.1 s takes those to 0.3 s as well.
    StepSeconds(0.2);  // the first has ended, the others go on
    EXPECT_EQ(AudioSystem::PlayingCount(), 2u);
    EXPECT_TRUE(fx->isPlaying());
    StepSeconds(0.1);
    EXPECT_EQ(AudioSystem::PlayingCount(), 0u);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(PlaysOf(fx), 3u);
}

TEST_F(AudioTest, LoopingSourcePlaysWhileEnabled) {
    auto music = AudioClip::Load("Sounds/music");
    auto* src = MakeSource("Music", 0.8f);
    src->loop = true;
    src->clip = music;  // set after the source was enabled: the loop starts on its first update
    Step();
    ASSERT_EQ(PlaysOf(src), 1u);
    EXPECT_TRUE(AudioSystem::Recorded().back().loop);
    // Four lengths of the 0.5 s clip pass, yet the record still has one play: going round again is
    // not a new play.
    StepSeconds(2);  // far past the clip's length
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(PlaysOf(src), 1u);

    // Disabling silences the source at once, without a step, and the steps after it must not let
    // the update start the loop again. Enabling also acts at once and counts as a second play.
    // Deactivating the object behaves the same way.
    src->SetEnabled(false);
    EXPECT_FALSE(src->isPlaying());
    Step(3);
    EXPECT_FALSE(src->isPlaying());
    src->SetEnabled(true);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(PlaysOf(src), 2u);

    src->gameObject()->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
    src->gameObject()->SetActive(true);
    EXPECT_TRUE(src->isPlaying());

    src->Stop();  // stays silent until played or re-enabled
    Step(3);
    EXPECT_FALSE(src->isPlaying());
    // Play() starts with the loop flag off and the flag is raised only afterwards, so the step has
    // to notice the change and leave a looping play as the newest in the record.
    src->loop = false;
    src->Play();
    src->loop = true;
    Step();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_TRUE(AudioSystem::Recorded().back().loop);

    GameObject::Destroy(src->gameObject());
    Step();
    EXPECT_EQ(AudioSystem::PlayingCount(), 0u);
}

TEST_F(AudioTest, VolumeIsFollowedLiveByEveryVoiceOfTheSource) {
    auto music = AudioClip::Load("Sounds/music");
    auto* src = MakeSource("Music", 1);
    src->clip = music;
    src->loop = true;
    Step();
    src->PlayOneShot(AudioClip::Load("Sounds/long"), 0.5f);
    // The one-shot at half scale does not pull this reading down: it gives 1.0, the source's own
    // volume. Later changes of volume are read after a step.
    EXPECT_NEAR(AudioSystem::SourceOutputVolume(src->Id()), 1.0f, 0.01f);
    src->volume = 0.5f;
    Step();
    EXPECT_NEAR(AudioSystem::SourceOutputVolume(src->Id()), 0.5f, 0.01f);
    src->volume = 0;
    Step();
    EXPECT_NEAR(AudioSystem::SourceOutputVolume(src->Id()), 0.0f, 0.01f);
    EXPECT_TRUE(src->isPlaying());  // silent, not stopped
}

TEST_F(AudioTest, PauseHoldsVoicesWhereTheyAre) {
    auto* fx = MakeSource("Effects");
    fx->PlayOneShot(AudioClip::Load("Sounds/long"));
    StepSeconds(0.5);
    AudioSystem::PauseAll(true);
    // The steps go on while the voices are held, so these 2 s must not count towards the clip's 1
    // s. Played time is 0.5 s before the pause, 0.9 s after the next 0.4 s, and 1.1 s after the
    // last 0.2 s, when the voice is over.
    StepSeconds(2);
    AudioSystem::PauseAll(false);
    EXPECT_TRUE(fx->isPlaying());
    StepSeconds(0.4);
    EXPECT_TRUE(fx->isPlaying());
    StepSeconds(0.2);
    EXPECT_FALSE(fx->isPlaying());
}

TEST_F(AudioTest, CopyOfATemplatePlaysItsOwnLoop) {
    auto* tmpl = MakeSource("Template", 0.3f);
    tmpl->clip = AudioClip::Load("Sounds/music");
    tmpl->loop = true;
    Step();
    // The template is already playing when it is copied. The copy takes over clip, volume and loop
    // flag but needs a step to start a voice of its own, which goes on when the template is
    // disabled.
    GameObject* copy = GameObject::Clone(*tmpl->gameObject());
    auto* src = copy->GetComponent<AudioSource>();
    ASSERT_NE(src, tmpl);
    EXPECT_FLOAT_EQ(src->volume, 0.3f);
    Step();
    EXPECT_TRUE(src->isPlaying());
    tmpl->SetEnabled(false);
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(RealAudioTest, MixerOutputRecordsAndMixesOverlappingPlays) {
    auto click = AudioClip::Load("Sounds/long");
    auto* fx = MakeSource("Effects", 0.5f);
    // More one-shots than channels: the oldest make room, nothing fails.
    for (int i = 0; i < AudioSystem::CHANNELS + 8; ++i) fx->PlayOneShot(click);
    // Every play is recorded, including the 8 whose voices were pushed out, while the number
    // playing stops at the channel count. The 1 s clip keeps voices from ending by themselves
    // during the loop.
    EXPECT_EQ(PlaysOf(fx), size_t(AudioSystem::CHANNELS + 8));
    EXPECT_EQ(AudioSystem::PlayingCount(), size_t(AudioSystem::CHANNELS));
    EXPECT_NEAR(AudioSystem::SourceOutputVolume(fx->Id()), 0.5f, 0.01f);
    fx->volume = 0.25f;
    Step();
    EXPECT_NEAR(AudioSystem::SourceOutputVolume(fx->Id()), 0.25f, 0.01f);

    // The one-shots have filled the channels, so the music must still get one to start its loop.
    auto* music = MakeSource("Music");
    music->clip = AudioClip::Load("Sounds/music");
    music->loop = true;
    Step();
    EXPECT_TRUE(music->isPlaying());
    music->SetEnabled(false);
    EXPECT_FALSE(music->isPlaying());
    // One call ends all the voices the source still has on its channels. With the music already
    // off, nothing is left playing.
    fx->SetEnabled(false);
    EXPECT_EQ(AudioSystem::PlayingCount(), 0u);
}

TEST_F(RealAudioTest, ABrokenClipIsLoggedAndPlaysNothing) {
    // The file exists, so this is not the missing clip case: the path is found but the bytes are
    // no WAV. Two tries must give one log line.
    std::ofstream(root + "/Sounds/broken.wav", std::ios::binary) << "RIFF not really";
    auto* fx = MakeSource("Effects");
    fx->PlayOneShot(AudioClip::Load("Sounds/broken"));
    fx->PlayOneShot(AudioClip::Load("Sounds/broken"));
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(CountLogged("audio clip does not decode: Sounds/broken"), 1u);
}
}  // namespace
