#pragma once
// Plays a VideoClip full-screen, between the world and the UI (render order RENDER_ORDER), fitted
// to the output so that it covers it (centred, the overflow cut off).
//
// The current frame advances at the clip's frame rate with game time since Play: frame 0 in the
// frame Play is called, frame 30 half a second later at 60 frames a second. At the end a looping
// player starts again; otherwise it stops on the last frame, which stays on screen until Stop.
// The clip's sound plays through `audioSource` (found or added on the player's object) when
// playback starts.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class AudioSource;
class Renderer;
class VideoClip;
struct Quad;

class VideoPlayer : public Cloneable<VideoPlayer> {
public:
    static constexpr int RENDER_ORDER = 50;

    VideoPlayer() = default;
    VideoPlayer(const VideoPlayer& o);

    std::shared_ptr<VideoClip> clip;
    bool playOnAwake = true;  ///< Play at Start
    bool isLooping = false;
    Ref<AudioSource> audioSource;

    void Play();
    /// Stops, goes back to frame 0 and shows nothing.
    void Stop();
    bool isPlaying() const { return playing_; }
    int64_t frame() const { return frame_; }
    int64_t frameCount() const;
    /// Seconds of game time played since Play.
    double time() const { return time_; }
    /// Raised when a non-looping clip reaches its end, or a looping one wraps.
    Event<> loopPointReached;

    /// Draws the current frame over the whole output (what the render layer does).
    void Draw(Renderer& r) const;
    /// Where a layer of `c` goes on an output of `size` at `frame`; its alpha in `alpha`.
    static Quad LayerQuad(const VideoClip& c, size_t layer, int64_t frame, Vec2 size, float& alpha);

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    int layerToken_ = 0;
    bool playing_ = false;
    bool shown_ = false;
    double time_ = 0;
    int64_t frame_ = 0;
    uint64_t playFrame_ = 0;  // engine frame of Play: no time passes in it
};
