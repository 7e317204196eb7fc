// switchback for a phone's browser: the page's copy of the game. The browser owns the loop: main
// sets the game up and hands a frame function to the browser, which calls it once per display
// frame; the game's state lives in the session that StartGame made, not on this stack.
//
// The page (web/) mounts the player's data folder /data on IndexedDB before main runs and
// writes it back after every save; the resources are the data package at /resources.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <SDL.h>

#include <cstdio>
#include <memory>

#include "app/Game.h"
#include "data/UserDataController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/script/Script.h"
#include "platform/services/Haptics.h"
#include "platform/ui/SafeArea.h"
#include "play/Autoplay.h"
#include "scenes/Scenes.h"

// The page's hooks (web/page.js), when it has them.
EM_JS(void, TellPageShown, (), {
    if (Module['onGameShown']) Module['onGameShown']();
});
// A phone's browser buzzes through the page's vibrate call (it has no strength: only the length
// counts); a desktop browser has none, or ignores it.
EM_JS(void, VibrateInPage, (int milliseconds), {
    if (navigator.vibrate) navigator.vibrate(milliseconds);
});
EM_JS(void, TellPageFailed, (int code), {
    if (Module['onAbort']) Module['onAbort']('the game could not start (code ' + code + ')');
});

namespace {
bool g_shown = false;
std::unique_ptr<Autoplay> g_autoplay;  // the perfect player, when the page has asked for it

void Frame() {
    // A page cannot close itself: Quit (the button, or back twice on the title) goes back to
    // the title instead.
    if (Application::QuitRequested()) {
        Application::ResetQuit();
        Log::Info("quit: back to the title");
        SceneManager::LoadScene(scenes::MAIN_SCREEN);
    }
    if (g_autoplay) g_autoplay->BeforeFrame();
    GameBackend().RunFrame(GameRunConfig());
    if (!g_shown) {
        g_shown = true;
        TellPageShown();
    }
}
}  // namespace

// For the page's end-to-end test and for looking into a running game from the browser's console
// (Module.ccall): where a UI element is, and the perfect player.
extern "C" {
/// "X Y", the centre of the topmost active UI element whose path ends with `name`, in the
/// canvas's pixels; "" when there is none.
EMSCRIPTEN_KEEPALIVE const char* switchback_element(const char* name) {
    static char text[64];
    Vec2 at;
    if (!name || !ScriptRunner::FindElement(name, at)) return "";
    std::snprintf(text, sizeof text, "%.1f %.1f", at.x, at.y);
    return text;
}
/// Starts (on != 0) or stops the perfect player.
EMSCRIPTEN_KEEPALIVE void switchback_autoplay(int on) {
    if (on && !g_autoplay) g_autoplay = std::make_unique<Autoplay>();
    if (!on) g_autoplay.reset();
}
/// The page is being hidden or left (web/pre.js calls this inside the browser's visibilitychange
/// and pagehide handlers): the game pauses, and so saves, here and now. A page that goes to
/// another tab gets no more frames until it comes back, and a closed one none at all, so this
/// cannot wait for SDL's events in a later frame. SDL's own hidden/shown pair then finds the game
/// paused already, and its shown event resumes it on return.
EMSCRIPTEN_KEEPALIVE void switchback_leave() {
    if (Application::paused()) return;
    AudioSystem::PauseAll(true);
    Application::SetPaused(true);
}
/// The page shows the game again after pausing it itself (the phone turned upright): it goes on.
EMSCRIPTEN_KEEPALIVE void switchback_return() {
    if (!Application::paused()) return;
    AudioSystem::PauseAll(false);
    Application::SetPaused(false);
}
/// The page's back (the back gesture, the browser's back button): the game's back key, as on a
/// phone, read in the next frame.
EMSCRIPTEN_KEEPALIVE void switchback_back() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_AC_BACK;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}
/// The insets a notch or a status bar cover, in the canvas's pixels (the page reads them from
/// env(safe-area-inset-*)).
EMSCRIPTEN_KEEPALIVE void switchback_safe_area(float topPixels, float bottomPixels) {
    SafeArea::SetInsets(topPixels, bottomPixels);
}
/// The player's coins as the record holds them (-1 before the record is there).
EMSCRIPTEN_KEEPALIVE int switchback_coins() {
    UserDataController* u = UserDataController::Instance;
    return u ? u->GetUserData().coins : -1;
}
/// Moves the perfect player has made since it started.
EMSCRIPTEN_KEEPALIVE int switchback_autoplay_moves() { return g_autoplay ? g_autoplay->movesTaken() : 0; }
}

int main() {
    Options o;
    o.dataDir = "/data";
    o.resources = "/resources";
    if (int code = StartGame(o, "switchback"); code >= 0) {
        TellPageFailed(code);
        return code;
    }
    // SDL has no vibrator in a browser: the page's vibrate call stands in for it.
    Haptics::SetPlayer([](int milliseconds, float) { VibrateInPage(milliseconds); });
    emscripten_set_main_loop(&Frame, 0, false);
    return 0;
}
