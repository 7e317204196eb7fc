#pragma once
// The application: quit requests, pause/resume when the app goes to the background, the OS ending
// the app or running short of memory, and the device's unique identifier.
#include <string>

#include "platform/core/Event.h"

class Application {
public:
    /// Asks the program to quit after the current frame.
    static void Quit(int exitCode = 0);
    static bool QuitRequested();
    static int ExitCode();
    static void ResetQuit();
    /// Back to the state of a new process (the same process runs the game again, as Android does
    /// when the activity is closed and opened again): no quit request, exit code 0, not paused,
    /// no listeners. The device identifier stays (it is the device's).
    static void Reset();
    /// Raised with true when the app goes to the background (window minimised, Android pause)
    /// and with false when it comes back. Listeners save state here: the OS may end a
    /// background app without warning.
    static Event<bool>& onPause();
    static bool paused();
    /// Called by the backend.
    static void SetPaused(bool paused);
    /// The OS is ending the app (Android's SDL_APP_TERMINATING): onPause(true) is raised even when
    /// the app is already paused, so listeners save at once, and quit is requested.
    static void Terminate();
    /// The OS is short of memory: raised after the engine's caches dropped what can be made again.
    static Event<>& onLowMemory();
    /// Called by the backend: drops every cache that can be made again (pictures and sounds
    /// nothing uses now), logs what went, then raises onLowMemory.
    static void LowMemory();
    /// A random identifier made once and kept in the data directory ("device_id").
    static std::string DeviceUniqueIdentifier();
};
