/*
 * Keeps the process-wide application state in one function-local static and turns backend calls
 * into events for listeners. Pausing and terminating share an order: set the flag, raise the
 * event, then wait for storage, so that saves begun by listeners are included in the wait.
 * Quitting only sets a flag and a code for others to poll.
 */
#include "platform/core/Application.h"

#include <random>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"
#include "platform/render/Picture.h"

namespace {
struct AppState {
    bool quit = false;
    int code = 0;
    bool paused = false;
    Event<bool> pause;
    Event<> lowMemory;
    std::string deviceId;
};
AppState& A() {
    static AppState a;
    return a;
}
}  // namespace

void Application::Quit(int code) {
    A().quit = true;
    A().code = code;
}
bool Application::QuitRequested() { return A().quit; }
int Application::ExitCode() { return A().code; }
void Application::ResetQuit() {
    A().quit = false;
    A().code = 0;
}
void Application::Reset() {
    AppState& a = A();
    std::string id = std::move(a.deviceId);
    // Assigning a fresh state also replaces both events, which is what drops their listeners.
    a = AppState{};
    a.deviceId = std::move(id);
}
Event<bool>& Application::onPause() { return A().pause; }
bool Application::paused() { return A().paused; }
void Application::SetPaused(bool p) {
    // Repeated calls with the same value raise nothing, so listeners see only changes.
    if (p == A().paused) return;
    A().paused = p;
    Log::Info(p ? "application paused" : "application resumed");
    A().pause.Invoke(p);
    if (p) Storage::WaitForWrites();  // everything saved has landed before the app lets go
}

void Application::Terminate() {
    Log::Info("application terminating");
    A().paused = true;
    // Raised directly because SetPaused(true) would return early in an app that is already paused.
    A().pause.Invoke(true);
    Storage::WaitForWrites();  // the system may end the process soon: what was saved has landed
    Quit(0);
}

Event<>& Application::onLowMemory() { return A().lowMemory; }

void Application::LowMemory() {
    // Runs before the listeners, so a sound that one of them releases stays cached until the next
    // call.
    size_t pictures = Picture::DropUnused(), sounds = AudioClip::DropUnused();
    Log::Info(Format("low memory: dropped {0} pictures and {1} sounds nothing uses", pictures, sounds));
    A().lowMemory.Invoke();
}

std::string Application::DeviceUniqueIdentifier() {
    AppState& a = A();
    const std::string file = "device_id";
    if (a.deviceId.empty()) {
        try {
            // Text of another length is treated as no identifier, and a new one is made.
            if (auto t = Storage::ReadText(file); t && t->size() == 32) a.deviceId = *t;
        } catch (const StorageError&) {}
    }
    if (a.deviceId.empty()) {
        std::random_device rd;
        static const char* hex = "0123456789abcdef";
        for (int i = 0; i < 32; ++i) a.deviceId += hex[rd() % 16];
        try {
            Storage::WriteText(file, a.deviceId);
        } catch (const StorageError& e) {
            // After a failed write the new identifier still serves this process from memory.
            Log::Info(e.what());
        }
    }
    return a.deviceId;
}
