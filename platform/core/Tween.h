#pragma once
// Tweens: values, transforms, sprite colours and alphas moved over time.
//
// A tween starts at its first advance after its delay; a tween of a property takes its start value
// from the target at that moment. It advances in the frame's tween phase by deltaTime (or by
// unscaledDeltaTime with SetRealtime), so game-time tweens stand still while the time scale is 0.
// A ping-pong tween goes there and back, each leg `duration` long, and ends where it started.
// Completion runs the OnComplete callback once. Cancelling never calls it, and a tween whose
// target (or owner) has been destroyed stops without calling back.
#include <cstdint>
#include <functional>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

class GameObject;
class Sprite;
class CanvasGroup;

enum class Ease : uint8_t { Linear, InOutQuad, OutSine };
/// The eased fraction for t in 0..1.
float ApplyEase(Ease e, float t);

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(uint32_t id) : id_(id) {}
    uint32_t id() const { return id_; }
    bool IsRunning() const;
    void Cancel() const;
    // Settings, valid until the tween starts running (chain them right after creating it).
    TweenHandle& SetEase(Ease e);
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetPingPong();
    TweenHandle& SetRealtime(bool on = true);
    TweenHandle& OnComplete(std::function<void()> fn);
    /// Per-update callback with the current eased fraction (0..1 along the way).
    TweenHandle& OnUpdate(std::function<void(float)> fn);
    bool operator==(const TweenHandle&) const = default;

private:
    uint32_t id_ = 0;
};

class Tween {
public:
    /// A value from `from` to `to`; `onValue` gets each new value. Ends with `owner`.
    static TweenHandle Value(const Object* owner, float from, float to, float duration,
                             std::function<void(float)> onValue);
    static TweenHandle Move(GameObject* target, Vec3 worldTo, float duration);
    static TweenHandle MoveLocal(GameObject* target, Vec3 localTo, float duration);
    static TweenHandle Scale(GameObject* target, Vec3 localScaleTo, float duration);
    /// Local euler rotation, each axis the shorter way round.
    static TweenHandle RotateLocal(GameObject* target, Vec3 eulerTo, float duration);
    static TweenHandle SpriteColor(Sprite* target, Color to, float duration);
    /// The alpha of every sprite in the object and its children (start value: the first sprite's).
    static TweenHandle Alpha(GameObject* target, float to, float duration);
    static TweenHandle CanvasAlpha(CanvasGroup* target, float to, float duration);

    static void Cancel(TweenHandle h) { h.Cancel(); }
    /// Cancels every tween whose target (or owner) is `target`.
    static void CancelAll(const Object* target);
    static bool IsTweening(const Object* target);
    static size_t RunningCount();

private:
    friend class Engine;
    static void Advance();
    static void Reset();
};
