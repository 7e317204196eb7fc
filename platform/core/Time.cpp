/*
 * Turns each raw frame time into a clamped real step and a scaled game step, and adds both to
 * clocks that Reset zeroes.
 */
#include "platform/core/Time.h"

#include <cmath>

double Time::Clamp(double raw) {
    if (!(raw > 0)) return 0;  // negative, zero and not-a-number
    return raw > MAX_DELTA ? MAX_DELTA : raw;
}

void Time::BeginFrame(double raw) {
    unscaledDelta_ = Clamp(raw);
    delta_ = unscaledDelta_ * timeScale_;
    time_ += delta_;
    unscaledTime_ += unscaledDelta_;
    frame_++;
}

void Time::Reset() {
    delta_ = unscaledDelta_ = time_ = unscaledTime_ = 0;
    timeScale_ = 1;
    frame_ = 0;
}
