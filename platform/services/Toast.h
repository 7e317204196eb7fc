#pragma once
// A native-style toast: a short text in a dark pill near the bottom of the screen, over
// everything, for about two seconds of real time (it fades in and out). A new toast replaces the
// one on screen and starts its time again. Toasts take no taps. Each is logged ("toast: TEXT").
#include <string>

class Toast {
public:
    static constexpr double SECONDS = 2.0;
    static void Show(const std::string& text);
    /// A toast is on screen, and its text.
    static bool IsShowing();
    static std::string CurrentText();
};
