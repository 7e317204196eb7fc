#include "app/Game.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <SDL.h>

#include "app/PlayStart.h"
#include "data/SaveLoadController.h"
#include "data/UserDataController.h"
#include "platform/ads/MobileAds.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameTimes.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Storage.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Picture.h"
#include "platform/script/Script.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/services/Toast.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/video/VideoClip.h"
#include "play/Autoplay.h"
#include "scenes/Scenes.h"

namespace {
std::string DefaultResources(const char* argv0) {
#ifdef __ANDROID__
    // The APK's assets: SDL opens them by their plain relative names.
    (void)argv0;
    return "";
#else
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_directory(dir / "resources", ec)) return (dir / "resources").string();
        if (dir == dir.parent_path()) break;
    }
    return "resources";
#endif
}

// Every piece of static state back as a new process has it (Android keeps the process when the
// activity is closed and starts the game in it again): the quit flag and the pause state, the
// engine's scenes, tasks, tweens, time and input, and the caches of pictures, sounds, clips,
// animation controllers and fonts.
void ResetStaticState() {
    Application::Reset();
    Engine::Reset();
    Picture::ClearCache();
    Picture::SetLazyDecoding(false);
    AudioClip::ClearCache();
    VideoClip::ClearCache();
    AnimatorController::ClearCache();
    Text::ClearFontCache();
}

// SIGTERM and SIGINT end the game the way its Quit button does: the handler only notes the
// signal, and the frame loop quits, so the record is saved on the way out.
volatile std::sig_atomic_t quitSignal = 0;
extern "C" void OnQuitSignal(int sig) { quitSignal = sig; }

std::string DefaultDataDir() {
    char* p = SDL_GetPrefPath("Quillmere", "Switchback");
    std::string dir = p ? p : "./userdata";
    SDL_free(p);
    return dir;
}
}  // namespace

namespace {
// The game between StartGame and FinishGame: what the frames need, off the C++ stack so that a
// loop owned by the browser can run them one at a time.
struct Session {
    std::unique_ptr<ScriptRunner> script;
    std::unique_ptr<Autoplay> autoplay;
    std::unique_ptr<Backend> backend;
    RunConfig cfg;
};
std::unique_ptr<Session> g_session;

const char* const ALREADY_RUNNING = "The game is already running";

// The window (or offscreen surface) the command line asks for.
SdlOptions WindowOptions(const Options& o) {
    SdlOptions so;
    so.offscreen = o.offscreen;
    so.width = o.windowWidth;
    so.height = o.windowHeight;
    so.screenshotAtExit = o.screenshot;
    return so;
}

// Another copy of the game holds the data folder: say so in one line, and with a toast where
// there is a window, then quit with 0. Nothing is written: no record is loaded, no scene made.
int RefuseSecondCopy(const Options& o, Session& session) {
    std::printf("switchback: %s with the data folder %s; this copy quits\n", ALREADY_RUNNING, Storage::Root().c_str());
    std::fflush(stdout);
    if (o.headless) return 0;
    Engine::Reset();
    try {
        session.backend = std::make_unique<SdlBackend>(WindowOptions(o));
    } catch (const std::exception&) {
        return 0;  // no window after all: the line above has said it
    }
    Canvas::InstallRenderLayers();
    Toast::Show(ALREADY_RUNNING);
    session.cfg.fps = o.fps;
    session.cfg.maxFrames = o.frames;
    session.cfg.beforeFrame = [] {
        if (quitSignal || !Toast::IsShowing()) Application::Quit(0);
    };
    return -1;
}
}  // namespace

int StartGame(const Options& o, const char* argv0) {
    g_session = std::make_unique<Session>();
    Session& session = *g_session;
    ResetStaticState();
    Log::SetVerbose(o.verbose);
    try {
        if (!o.logFile.empty()) Log::SetFile(o.logFile);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "switchback: %s\n", e.what());
        return 1;
    }
    std::string res = o.resources.empty() ? DefaultResources(argv0) : o.resources;
    if (!Resources::SetRoot(res, "DefaultData.json")) {
        std::fprintf(stderr, "switchback: resources folder %s does not exist\n", res.c_str());
        return 1;
    }
    // A shipped data file that is missing or broken is a broken build, not a new player.
    if (std::string err; !UserDataController::CheckShippedData(err)) {
        std::fprintf(stderr, "switchback: %s\n", err.c_str());
        return 1;
    }
    try {
        Storage::SetRoot(o.dataDir.empty() ? DefaultDataDir() : o.dataDir);
        // One game per data folder: a second copy would write its own older record over the
        // progress the first one makes, and mix level files of two seeds.
        std::string lockError;
        if (!Storage::LockRoot(lockError)) return RefuseSecondCopy(o, session);
        if (!lockError.empty()) Log::Info("the data folder is not locked: " + lockError);
        if (int n = Storage::RemoveStaleTemporaries())
            Log::Info(Format("removed {0} temporary files left by an interrupted save", n));
    } catch (const std::exception& e) {
        // Still a game: it plays with its record in memory, and the main screen says so.
        std::fprintf(stderr, "switchback: %s\n", e.what());
        SaveLoadController::TurnSavingOff(e.what());
    }
    Random::Seed(o.seed.value_or(uint64_t(SDL_GetPerformanceCounter())));
    if (o.playWorld) {
        if (std::string err; !ValidatePlayArguments(*o.playWorld, *o.playLevel, err)) {
            std::fprintf(stderr, "switchback: %s\n", err.c_str());
            return 2;
        }
    }

    // A bad script fails before the first frame.
    std::unique_ptr<ScriptRunner>& script = session.script;
    if (!o.script.empty()) {
        std::string err;
        script = ScriptRunner::Load(o.script, err);
        if (!script) {
            std::fprintf(stderr, "%s\n", err.c_str());
            return ScriptRunner::EXIT_SCRIPT_FAILURE;
        }
        script->SetScreenshotHandler([](const std::string& file) {
            SdlBackend* b = SdlBackend::Instance();
            if (!b) return std::string("screenshots need --offscreen");
            return b->SaveScreenshot(file) ? std::string() : std::string("could not write ") + file;
        });
    }

    if (!o.frameTimes.empty()) {
        if (std::string err; !FrameTimes::Start(o.frameTimes, err)) {
            std::fprintf(stderr, "switchback: %s\n", err.c_str());
            return 1;
        }
        FrameTimes::SetLevelSource([] {
            return UserDataController::Instance ? UserDataController::Instance->currentLoadedData.loadedLevel : 0;
        });
    }
    Engine::Reset();
    Physics2D::Install();
    std::unique_ptr<Backend>& backend = session.backend;
    if (o.headless) {
        Picture::SetLazyDecoding(true);  // sized, never decoded: nothing draws
        backend = std::make_unique<HeadlessBackend>();
    } else {
        try {
            backend = std::make_unique<SdlBackend>(WindowOptions(o));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    if (!o.headless) Canvas::InstallRenderLayers();
    // Offscreen runs are for tests and screenshots: no sound device is opened there either.
    AudioSystem::Init(!o.headless && !o.offscreen);
    MobileAds::SetFill(o.adsFill);
    scenes::RegisterAll();

    RunConfig& cfg = session.cfg;
    cfg.fps = o.fps;
    cfg.maxFrames = o.frames;
    std::unique_ptr<Autoplay>& autoplay = session.autoplay;
    if (o.autoplay) {
        autoplay = std::make_unique<Autoplay>(o.autoplayMiss);
        if (!o.script.empty()) autoplay->LeaveCelebrationToScript();
    }
    quitSignal = 0;
    std::signal(SIGTERM, OnQuitSignal);
    std::signal(SIGINT, OnQuitSignal);
    cfg.beforeFrame = [&script, &autoplay] {
        if (quitSignal) {
            Log::Info(Format("quitting on signal {0}", int(quitSignal)));
            Application::Quit(128 + quitSignal);
            return;
        }
        if (script) script->BeforeFrame();
        if (autoplay) autoplay->BeforeFrame();
    };
    if (o.playWorld) {
        // Straight into the play scene: the managers and the record first, then "MainPlay".
        StartPlay(o.playWorld, o.playLevel);
    } else {
        SceneManager::LoadScene(0);
        Engine::Frame(0);  // the first frame builds scene 0
    }
    return -1;
}

Backend& GameBackend() { return *g_session->backend; }
const RunConfig& GameRunConfig() { return g_session->cfg; }

int FinishGame() {
    // However the game ends (Quit, the window closed, a signal, the last frame), the record is
    // kept as it is now: coins of an unfinished level too.
    if (UserDataController* udc = UserDataController::Instance) udc->OnQuit();
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    Storage::WaitForWrites();  // nothing handed to the writer is lost at quit
    FrameTimes::Finish();
    FrameTimes::SetLevelSource(nullptr);
    int code = Application::ExitCode();
    Engine::Reset();
    g_session.reset();
    AudioSystem::Shutdown();
    return code;
}

int RunGame(const Options& o, const char* argv0) {
    if (int code = StartGame(o, argv0); code >= 0) {
        g_session.reset();
        return code;
    }
    GameBackend().Run(GameRunConfig());
    return FinishGame();
}
