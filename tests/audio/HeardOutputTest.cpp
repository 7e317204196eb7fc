// What the player hears with each setting of the sound and music switches, measured on the mixed
// output itself: the game runs in this process with its sound device open on SDL's disk driver,
// the mixer's output is taken after each buffer it mixes, and its loudness is measured per tenth
// of a second.
//
// The output keeps step with the game: after each frame of 1/60 s the device is let run until it
// has mixed up to that frame's game time, and it pauses itself (in its own callback) at the first
// buffer past it. So the n-th tenth of output is the n-th tenth of game time (one buffer, 23 ms,
// late at most), whatever the machine's speed.
//
// Two runs for each setting: the start through the splash to the title, and the play scene
// started straight away with 15 s of the perfect player.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/PlayStart.h"
#include "data/SaveLoadController.h"
#include "data/UserData.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Picture.h"
#include "play/Autoplay.h"
#include "scenes/Scenes.h"
#include "tests/support/EngineTest.h"

namespace {
constexpr double DT = 1.0 / 60;
constexpr double TENTH = 0.1;
/// A tenth of a second is audible from this RMS on (of 32,768).
constexpr double AUDIBLE_RMS = 50;

// The mixer's output, buffer by buffer, as the device plays it.
struct Capture {
    std::mutex m;
    std::condition_variable cv;
    SDL_AudioDeviceID device = 0;
    int channels = 2;
    long long mixedFrames = 0;   // sample frames mixed so far
    long long targetFrames = 0;  // the device pauses itself once it has mixed this many
    std::vector<int16_t> samples;
};
Capture capture;

// Called by the mixer on the audio thread with each buffer it has mixed (the audio lock held).
void SDLCALL OnMixed(void*, Uint8* stream, int len) {
    std::lock_guard<std::mutex> lock(capture.m);
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    capture.samples.insert(capture.samples.end(), s, s + len / 2);
    capture.mixedFrames += len / 2 / capture.channels;
    // From inside the callback the device pauses before its next buffer.
    if (capture.mixedFrames >= capture.targetFrames) SDL_PauseAudioDevice(capture.device, 1);
    capture.cv.notify_all();
}

/// The one device the mixer opened.
SDL_AudioDeviceID OpenDevice() {
    for (SDL_AudioDeviceID id = 1; id < 64; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
    return 0;
}

struct Switches {
    bool sound, music;
};
std::string Name(Switches s) {
    return std::string("sound ") + (s.sound ? "on" : "off") + ", music " + (s.music ? "on" : "off");
}

class HeardOutputTest : public EngineTest, public ::testing::WithParamInterface<Switches> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The disk driver writes what it plays to a file and waits 1 ms between buffers (instead
        // of a buffer's length), so the output runs as fast as the game lets it.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
        AudioClip::ClearCache();
        ASSERT_TRUE(AudioSystem::Init(true)) << "the sound device did not open on SDL's disk driver";
        capture.device = OpenDevice();
        ASSERT_NE(capture.device, 0u);
        SDL_PauseAudioDevice(capture.device, 1);
        int freq = 0, channels = 0;
        Uint16 format = 0;
        ASSERT_EQ(Mix_QuerySpec(&freq, &format, &channels), 1);
        ASSERT_EQ(format, AUDIO_S16SYS);
        rate = freq;
        {
            std::lock_guard<std::mutex> lock(capture.m);
            capture.channels = channels;
            capture.mixedFrames = capture.targetFrames = 0;
            capture.samples.clear();
        }
        Mix_SetPostMix(OnMixed, nullptr);
        Picture::SetLazyDecoding(true);  // nothing draws: pictures are sized, never decoded
        Physics2D::Install();
        Input::SetScreenSize(1080, 1920);
        scenes::RegisterAll();
    }
    void TearDown() override {
        Mix_SetPostMix(nullptr, nullptr);
        EngineTest::TearDown();
        AudioSystem::Shutdown();
        Picture::SetLazyDecoding(false);
        SceneManager::ClearRegistry();
    }

    /// A saved record of a new player (tutorial done) with the switches `s`.
    void SaveRecord(Switches s) {
        UserData record;
        for (const Json& w : ParseJson(*Resources::LoadText("DefaultData"), "DefaultData"))
            record.worldData.push_back(std::make_shared<WorldData>(WorldDataFromJson(w)));
        for (const Json& c : ParseJson(*Resources::LoadText("Characters"), "Characters"))
            record.listChars.push_back(std::make_shared<CharData>(CharDataFromJson(c)));
        record.choosenChar = record.listChars.front();
        record.completeTutor = true;
        record.soundActive = s.sound;
        record.musicActive = s.music;
        ASSERT_TRUE(SaveLoadController::LocalSaveJson(record));
    }

    /// One frame of game time, then the output up to the end of it.
    void Frame() {
        if (autoplay) autoplay->BeforeFrame();
        Engine::Frame(DT);
        ++frames;
        const long long target = std::llround(frames * DT * rate);
        std::unique_lock<std::mutex> lock(capture.m);
        if (capture.mixedFrames >= target) return;
        capture.targetFrames = target;
        lock.unlock();
        SDL_PauseAudioDevice(capture.device, 0);
        lock.lock();
        // A guard against a hang only: the output needs a few milliseconds per frame.
        bool mixed = capture.cv.wait_for(lock, std::chrono::seconds(60),
                                         [&] { return capture.mixedFrames >= capture.targetFrames; });
        ASSERT_TRUE(mixed) << "the sound device stopped mixing";
    }
    /// Frames until `seconds` of game time have passed; the time at which `scene` became active
    /// (when one is named).
    std::optional<double> RunFor(double seconds, const std::string& scene = "") {
        std::optional<double> reached;
        while (frames * DT < seconds - 1e-9) {
            Frame();
            if (HasFatalFailure()) return reached;
            if (!reached && !scene.empty() && SceneManager::ActiveSceneName() == scene) reached = frames * DT;
        }
        return reached;
    }

    /// RMS of each tenth of a second of output (both channels).
    std::vector<double> Tenths() const {
        std::vector<double> out;
        const size_t per = size_t(rate * TENTH) * size_t(capture.channels);
        for (size_t start = 0; start + per <= capture.samples.size(); start += per) {
            double sum = 0;
            for (size_t i = start; i < start + per; ++i) sum += double(capture.samples[i]) * capture.samples[i];
            out.push_back(std::sqrt(sum / double(per)));
        }
        return out;
    }
    static bool Audible(double rms) { return rms >= AUDIBLE_RMS; }
    /// The audible stretches as "0.3-2.8 3.4-6.0" (seconds), for the test's output.
    static std::string AudibleSpans(const std::vector<double>& tenths) {
        std::string out;
        for (size_t i = 0; i < tenths.size();) {
            if (!Audible(tenths[i])) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < tenths.size() && Audible(tenths[j])) ++j;
            char span[48];
            std::snprintf(span, sizeof span, "%s%.1f-%.1f", out.empty() ? "" : " ", i * TENTH, j * TENTH);
            out += span;
            i = j;
        }
        return out.empty() ? "none" : out;
    }
    /// Tenths [from, to) seconds of `tenths`: all audible (`audible`) or all silent.
    static void ExpectAll(const std::vector<double>& tenths, double from, double to, bool audible,
                          const std::string& what) {
        for (size_t i = size_t(std::lround(from / TENTH)); i < size_t(std::lround(to / TENTH)) && i < tenths.size();
             ++i)
            EXPECT_EQ(Audible(tenths[i]), audible)
                << what << ": the tenth from " << i * TENTH << " s has RMS " << tenths[i];
    }
    /// Effects started on a sound manager source (the mixer's record).
    static std::vector<AudioPlay> EffectPlays() {
        std::vector<AudioPlay> out;
        for (const AudioPlay& p : AudioSystem::Recorded())
            if (p.source.find("SoundManager") != std::string::npos && !p.loop) out.push_back(p);
        return out;
    }

    int rate = 44100;
    long long frames = 0;
    std::unique_ptr<Autoplay> autoplay;
};

// From the start: the splash (its sound from about 0.1 s to 2.8 s), then the title from about
// 3 s with its music. The splash sound follows the sound switch, the title's music the music
// switch; with both off every tenth is silent.
TEST_P(HeardOutputTest, TheStartThroughTheSplashToTheTitle) {
    const Switches s = GetParam();
    SaveRecord(s);
    SceneManager::LoadScene(0);
    std::optional<double> title = RunFor(6.0, "MainScreen");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(title) << "the title did not open within 6 s";
    const std::vector<double> tenths = Tenths();
    ASSERT_GE(tenths.size(), 59u);
    std::printf("[ %s ] start to title (title at %.2f s): audible %s\n", Name(s).c_str(), *title,
                AudibleSpans(tenths).c_str());

    ExpectAll(tenths, 0.3, 2.5, s.sound, "the splash sound");
    if (!s.sound) ExpectAll(tenths, 0, *title, false, "the splash with the sound off");
    // The title's music fades in over its first half second.
    ExpectAll(tenths, *title + 0.5, 6.0, s.music, "the title's music");
    if (!s.music) ExpectAll(tenths, *title, 6.0, false, "the title with the music off");
}

// Straight into the play scene with the perfect player for 15 s: the music from its fade-in on,
// the turn, jump and coin effects as the runner takes its moves.
TEST_P(HeardOutputTest, APlaySceneStartAndFifteenSecondsOfAutoplay) {
    const Switches s = GetParam();
    SaveRecord(s);
    autoplay = std::make_unique<Autoplay>();
    StartPlay(1, 1);
    std::optional<double> play = RunFor(15.0, "MainPlay");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(play) << "the play scene did not open";
    ASSERT_GE(autoplay->movesTaken(), 3) << "the perfect player did not play";
    EXPECT_FALSE(Logged("gameover")) << "the perfect player lost";
    const std::vector<double> tenths = Tenths();
    ASSERT_GE(tenths.size(), 149u);
    const std::vector<AudioPlay> effects = EffectPlays();
    std::printf("[ %s ] play start + autoplay (%d moves, %zu effects): audible %s\n", Name(s).c_str(),
                autoplay->movesTaken(), effects.size(), AudibleSpans(tenths).c_str());

    if (s.music) {
        ExpectAll(tenths, *play + 1.0, 15.0, true, "the play scene's music");
    } else if (!s.sound) {
        ExpectAll(tenths, 0, 15.0, false, "both switches off");
    } else {
        // Effects only: some tenths sound, each within an effect's play, and the rest is silent.
        ASSERT_FALSE(effects.empty());
        size_t audible = 0, silent = 0;
        for (size_t i = 0; i < tenths.size(); ++i) {
            if (!Audible(tenths[i])) {
                ++silent;
                continue;
            }
            ++audible;
            const double from = i * TENTH, to = from + TENTH;
            bool inEffect = false;
            for (const AudioPlay& p : effects) {
                const auto clip = AudioClip::Load(p.clip);
                const double end = p.time + (clip ? clip->length() : 1.0) + 0.05;
                if (p.time < to && end > from) inEffect = true;
            }
            EXPECT_TRUE(inEffect) << "the tenth from " << from << " s sounds (RMS " << tenths[i]
                                  << ") with no effect playing: music?";
        }
        EXPECT_GT(audible, 5u);
        EXPECT_GT(silent, 10u) << "the music is off: the output rests between the effects";
    }
    if (s.sound)
        EXPECT_GT(effects.size(), 5u);
    else
        EXPECT_TRUE(effects.empty()) << "an effect started with the sound off: " << effects.front().clip;
}

INSTANTIATE_TEST_SUITE_P(Switches, HeardOutputTest,
                         ::testing::Values(Switches{true, true}, Switches{false, true}, Switches{true, false},
                                           Switches{false, false}),
                         [](const ::testing::TestParamInfo<Switches>& info) {
                             return std::string(info.param.sound ? "SoundOn" : "SoundOff") +
                                 (info.param.music ? "MusicOn" : "MusicOff");
                         });
}  // namespace
