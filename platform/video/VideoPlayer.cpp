/*
 * Turns game time into a clip frame number and paints that frame's layers over the whole output.
 * Play resets the clock and starts the sound, Update derives frame_ from the summed seconds, and
 * the render layer added in OnEnable calls Draw, which places pictures through LayerQuad. playing_
 * lets the clock run while shown_ lets Draw paint, so a finished clip can stand still on screen.
 */
#include "platform/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Picture.h"
#include "platform/render/Renderer.h"
#include "platform/video/VideoClip.h"

// Playback state and layerToken_ keep their defaults: with a copied token, OnEnable would skip
// adding the copy's own layer and OnDisable would remove the original's.
VideoPlayer::VideoPlayer(const VideoPlayer& o)
    : Cloneable<VideoPlayer>(o),
      clip(o.clip),
      playOnAwake(o.playOnAwake),
      isLooping(o.isLooping),
      audioSource(o.audioSource),
      loopPointReached(o.loopPointReached) {}

int64_t VideoPlayer::frameCount() const { return clip ? clip->frameCount : 0; }

void VideoPlayer::Play() {
    if (!clip) return;
    playing_ = true;
    shown_ = true;
    time_ = 0;
    frame_ = 0;
    playFrame_ = Time::frameCount();
    if (clip->sound.empty() || !gameObject()) return;
    auto sound = AudioClip::Load(clip->sound);
    if (!sound) return;
    AudioSource* src = audioSource.Get();
    if (!src) src = gameObject()->GetComponent<AudioSource>();
    if (!src) src = gameObject()->AddComponent<AudioSource>();
    audioSource = src;
    src->clip = sound;
    // The sound runs once per Play, even for a looping clip, because the wrap in Update does not
    // start it again.
    src->loop = false;
    src->Play();
}

void VideoPlayer::Stop() {
    playing_ = false;
    shown_ = false;
    time_ = 0;
    frame_ = 0;
}

void VideoPlayer::Start() {
    // A Play made before Start is left running instead of being reset to frame 0.
    if (playOnAwake && !playing_) Play();
}

void VideoPlayer::Update() {
    if (!playing_ || !clip || Time::frameCount() == playFrame_) return;
    time_ += Time::deltaTime();
    // A hair of slack so that 30 steps of 1/60 s land on frame 30, not 29.
    int64_t f = int64_t(std::floor(time_ * clip->frameRate + 1e-6));
    if (f >= clip->frameCount) {
        if (isLooping) {
            time_ = std::fmod(time_, clip->frameCount / clip->frameRate);
            // The slack can round up to frameCount, hence the modulo: with 240 frames at 60 a
            // second, 3.99999999 s gives 240, which becomes 0.
            f = int64_t(std::floor(time_ * clip->frameRate + 1e-6)) % clip->frameCount;
        } else {
            f = clip->frameCount - 1;
            playing_ = false;
        }
        // Set before the event so that listeners read the new frame; returning right after it
        // keeps whatever a listener's Play or Stop has set.
        frame_ = f;
        loopPointReached.Invoke();
        return;
    }
    frame_ = f;
}

void VideoPlayer::OnEnable() {
    if (layerToken_) return;
    Ref<VideoPlayer> self(this);
    layerToken_ = Renderer::AddLayer(RENDER_ORDER, [self](Renderer& r) {
        if (VideoPlayer* p = self.Get()) p->Draw(r);
    });
}

void VideoPlayer::OnDisable() {
    if (layerToken_) Renderer::RemoveLayer(layerToken_);
    layerToken_ = 0;
}

Quad VideoPlayer::LayerQuad(const VideoClip& c, size_t layer, int64_t frame, Vec2 size, float& alpha) {
    // Cover: the larger of the two scales fills the output, centred.
    float s = std::max(size.x / float(c.width), size.y / float(c.height));
    // Zero or negative: a 1080x1920 clip on a 1080x2400 output has s = 1.25 and origin (-135, 0).
    Vec2 origin{(size.x - c.width * s) / 2, (size.y - c.height * s) / 2};
    VideoKey k = c.Evaluate(layer, frame);
    alpha = std::clamp(k.alpha, 0.f, 1.f);
    const Picture* pic = c.layers[layer].picture.get();
    float w = pic ? pic->width() * k.scale * s : 0;
    float h = pic ? pic->height() * k.scale * s : 0;
    // Quad::Rotated turns clockwise on screen; the clip's rotation is counter-clockwise.
    return Quad::Rotated({origin.x + k.x * s, origin.y + k.y * s}, w, h, -k.rotation);
}

void VideoPlayer::Draw(Renderer& r) const {
    if (!clip || !shown_ || !isActiveAndEnabled()) return;
    Vec2 size = r.Size();
    r.FillRect({0, 0, size.x, size.y}, clip->background);
    for (size_t i = 0; i < clip->layers.size(); ++i) {
        Picture* pic = clip->layers[i].picture.get();
        if (!pic) continue;
        float alpha = 0;
        Quad q = LayerQuad(*clip, i, frame_, size, alpha);
        if (alpha <= 0) continue;
        r.DrawPicture(*pic, q, Color{1, 1, 1, alpha});
    }
}
