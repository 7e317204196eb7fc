#pragma once
// The application: quit requests, pause/resume when the app goes to the background, and the
// device's unique identifier.
#include <string>

#include "platform/core/Event.h"

class Application {
public:
    /// Asks the program to quit after the current frame.
    static void Quit(int exitCode = 0);
    static bool QuitRequested();
    static int ExitCode();
    static void ResetQuit();
    /// Raised with true when the app goes to the background (window minimised, Android pause)
    /// and with false when it comes back. Listeners save state here: the OS may end a
    /// background app without warning.
    static Event<bool>& onPause();
    static bool paused();
    /// Called by the backend.
    static void SetPaused(bool paused);
    /// A random identifier made once and kept in the data directory ("device_id").
    static std::string DeviceUniqueIdentifier();
};
