#pragma once
// The splash scene's controller: fades the splash clip in, and after a fixed delay fades to black
// and opens the main screen (build index 1). A tap, or the clip passing frame 220, ends it early:
// the fader closes in on black and the splash sound on silence, each frame by 10 x the frame time
// (at most all the way), and the main screen is requested once the picture is nearly black.
//
// The two endings run side by side; whichever asks first opens the main screen, and the scene is
// never asked to load more than once.
//
// The splash sound follows the player's sound switch as saved: the record's file is read when the
// controller is created, before the clip starts, and with the sound off the clip plays silently
// (a new player, or a record that cannot be read, has the sound on).
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"

class AudioSource;
class Image;
class VideoPlayer;

namespace Quillmere::Controllers {

class SplashScreen : public Cloneable<SplashScreen> {
public:
    /// Seconds of the fade-in, of the wait before the fade to black, and of that fade.
    static constexpr float FADE_IN = 0.5f, DELAY = 2.f, FADE_OUT = 1.f;
    /// The clip frame past which the early ending starts by itself.
    static constexpr int64_t LAST_FRAME = 220;
    /// Per-second rate of the early ending's close-in (times the frame time, capped at 1).
    static constexpr float CLOSE_RATE = 10.f;
    /// Fader alpha at which the early ending opens the main screen.
    static constexpr float OPAQUE = 0.99f;
    static constexpr int MAIN_SCREEN_INDEX = 1;

    /// The video player on the main camera (found when the controller is created).
    Ref<VideoPlayer> videoPlayer;
    /// The splash sound, silenced by the early ending.
    Ref<AudioSource> audioSource;
    /// The clip's current frame, read each frame.
    int64_t frame = 0;
    /// A full-screen image over the clip; its alpha fades the picture in and out.
    Ref<Image> fader;
    /// The player has tapped (stays set).
    bool touched = false;
    /// The early ending has asked for the main screen.
    bool isLoading = false;

    /// Finds the video player and reads the saved sound switch (a clip with the sound off plays
    /// silently).
    void Awake() override;
    void Start() override;
    void Update() override;

    /// The main screen has been asked for (by either ending).
    bool loadRequested() const { return loadRequested_; }

private:
    Task DelaySplash();
    void SetFaderAlpha(float a);
    float FaderAlpha() const;
    void LoadMainScreen();
    /// Disables the source the clip's sound will play through.
    void SilenceClip();

    bool loadRequested_ = false;
    bool soundOn_ = true;  ///< the saved sound switch
};

}  // namespace Quillmere::Controllers
