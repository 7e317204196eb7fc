#include "audio/SplashScreen.h"

#include <algorithm>

#include "data/SoundSwitches.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/video/VideoPlayer.h"

namespace Quillmere::Controllers {

void SplashScreen::Awake() {
    if (Camera* cam = Camera::main()) videoPlayer = cam->gameObject()->GetComponent<VideoPlayer>();
    touched = false;
    // The player's sound switch holds from the first frame: the saved record is read here, before
    // the clip (and the sound that starts with it) plays.
    soundOn_ = ReadSavedSoundSwitches().soundActive;
    if (!soundOn_) SilenceClip();
}

void SplashScreen::SilenceClip() {
    VideoPlayer* player = videoPlayer.Get();
    if (!player) return;
    // The source the player will play the clip's sound through, made now if it has none, is
    // disabled: a disabled source plays nothing.
    AudioSource* source = player->audioSource.Get();
    if (!source) source = player->gameObject()->GetComponent<AudioSource>();
    if (!source) source = player->gameObject()->AddComponent<AudioSource>();
    source->SetEnabled(false);
    player->audioSource = source;
}

void SplashScreen::Start() {
    if (AudioSource* src = audioSource.Get(); src && !soundOn_) src->SetEnabled(false);
    Tween::Value(this, FaderAlpha(), 0.f, FADE_IN, [this](float a) { SetFaderAlpha(a); });
    StartTask(DelaySplash());
}

Task SplashScreen::DelaySplash() {
    co_await WaitForSeconds(DELAY);
    Tween::Value(this, FaderAlpha(), 1.f, FADE_OUT, [this](float a) { SetFaderAlpha(a); }).OnComplete([this] {
        LoadMainScreen();
    });
}

void SplashScreen::Update() {
    if (VideoPlayer* player = videoPlayer.Get()) frame = player->frame();
    // One line a frame: only with the verbose switch (a quiet start logs nothing per frame).
    if (Log::Verbose()) Log::Debug(Format("frame splash: {0}", frame));

    if (Input::GetTapDown()) touched = true;

    if ((frame > LAST_FRAME || touched) && !isLoading) {
        float t = std::min(1.f, CLOSE_RATE * Time::deltaTime());
        if (Image* img = fader.Get()) img->color = Color::Lerp(img->color, Color{0, 0, 0, 1}, t);
        if (AudioSource* src = audioSource.Get()) src->volume = math::Lerp(src->volume, 0.f, t);
        // Without a fader there is nothing to wait for: the picture counts as black.
        if (FaderAlpha() > OPAQUE) {
            isLoading = true;
            LoadMainScreen();
        }
    }
}

void SplashScreen::SetFaderAlpha(float a) {
    if (Image* img = fader.Get()) img->color.a = a;
}

float SplashScreen::FaderAlpha() const {
    const Image* img = fader.Get();
    return img ? img->color.a : 1.f;
}

void SplashScreen::LoadMainScreen() {
    // The timed ending's tween may finish in the frame the early ending asks, or after it.
    if (loadRequested_) return;
    loadRequested_ = true;
    Log::Info(Format("splash over at frame {0}", frame));
    SceneManager::LoadScene(MAIN_SCREEN_INDEX);
}

}  // namespace Quillmere::Controllers
