#pragma once
// Frame time (documented single instance, written only by the engine's frame loop).
//
// deltaTime = the frame time clamped to 0..MAX_DELTA seconds (negative or not-a-number counts as
// 0; a long pause counts as MAX_DELTA), times timeScale. unscaledDeltaTime is the clamped frame
// time alone. timeScale 0 freezes game time: game-time waits and tweens stand still.
#include <cstdint>

class Time {
public:
    static constexpr double MAX_DELTA = 0.1;
    static float deltaTime() { return float(delta_); }
    static float unscaledDeltaTime() { return float(unscaledDelta_); }
    /// Game time since start (sum of deltaTime).
    static double time() { return time_; }
    /// Real time since start (sum of unscaledDeltaTime).
    static double unscaledTime() { return unscaledTime_; }
    static uint64_t frameCount() { return frame_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    /// The clamp applied to a raw frame time.
    static double Clamp(double rawSeconds);

private:
    friend class Engine;
    static void BeginFrame(double rawSeconds);
    static void Reset();
    static inline double delta_ = 0, unscaledDelta_ = 0, time_ = 0, unscaledTime_ = 0;
    static inline float timeScale_ = 1;
    static inline uint64_t frame_ = 0;
};
