#pragma once
// Short vibrations of the device. The game asks for a buzz of a length and strength; the
// backend plays it where the device has a vibrator (SDL's haptic device on a phone, the browser's
// vibrate call in a web build) and the desktop plays nothing. The last requests are kept, so
// tests can see what the game asked for on any backend.
#include <functional>

class Haptics {
public:
    /// Plays one buzz: `milliseconds` long at `strength` 0..1.
    using Player = std::function<void(int milliseconds, float strength)>;

    /// The backend's way of playing a buzz; an empty player plays nothing.
    static void SetPlayer(Player player);
    /// Asks for a buzz (lengths below 1 ms or strengths below 0 are raised to those).
    static void Vibrate(int milliseconds, float strength = 1.f);

    /// What was asked for since the last Reset (for tests and the debug log).
    static int Count();
    static int LastMilliseconds();
    static void Reset();
};
