#include "platform/core/Application.h"

#include <random>

#include "platform/core/Log.h"
#include "platform/core/Storage.h"

namespace {
struct AppState {
    bool quit = false;
    int code = 0;
    bool paused = false;
    Event<bool> pause;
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
void Application::ResetQuit() { A().quit = false; A().code = 0; }
Event<bool>& Application::onPause() { return A().pause; }
bool Application::paused() { return A().paused; }
void Application::SetPaused(bool p) {
    if (p == A().paused) return;
    A().paused = p;
    Log::Info(p ? "application paused" : "application resumed");
    A().pause.Invoke(p);
    if (p) Storage::WaitForWrites();  // everything saved has landed before the app lets go
}

std::string Application::DeviceUniqueIdentifier() {
    AppState& a = A();
    const std::string file = "device_id";
    if (a.deviceId.empty()) {
        try {
            if (auto t = Storage::ReadText(file); t && t->size() == 32) a.deviceId = *t;
        } catch (const StorageError&) {}
    }
    if (a.deviceId.empty()) {
        std::random_device rd;
        static const char* hex = "0123456789abcdef";
        for (int i = 0; i < 32; ++i) a.deviceId += hex[rd() % 16];
        try { Storage::WriteText(file, a.deviceId); } catch (const StorageError& e) { Log::Info(e.what()); }
    }
    return a.deviceId;
}
