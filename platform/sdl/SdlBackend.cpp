#include "platform/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Picture.h"
#include "platform/render/WorldRenderer.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/services/Haptics.h"
#include "platform/ui/Canvas.h"

namespace {
SdlBackend* g_instance = nullptr;
}  // namespace

struct SdlBackend::Impl {
    SdlOptions opt;
    SDL_Window* window = nullptr;
    SdlRenderer r;
    // Offscreen, the software renderer draws into this plain frame (never shown, read back for
    // screenshots). With a window, every frame is drawn straight into the screen's back buffer,
    // and a screenshot reads it back before it is presented.
    SDL_Surface* softFrame = nullptr;
    bool hasFrame = false;
    bool rendering = false;  // inside Render, before the frame is presented
    bool shotSaved = false;  // the last screenshot taken in Render was written
    bool paused = false;
    bool windowShown = false;  // a window is hidden before it is first shown: that is no pause
    std::string pendingShot;
    SdlInput input;

    // The run.
    Uint64 last = 0;     // performance counter at the last frame (0: none yet)
    int64_t frames = 0;  // frames run

    void UpdateSize() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r.sdl, &w, &h);
        if (w <= 0 || h <= 0) return;
        if (w == r.w && h == r.h) return;
        r.w = w;
        r.h = h;
        hasFrame = false;
        Input::SetScreenSize(w, h);
        // Pictures rasterised from now on match the screen's density against the 1080x1920 reference.
        Picture::SetRasterScale(std::max(w / 1080.f, h / 1920.f));
    }

    Vec2 WindowSize() const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        return {float(ww), float(wh)};
    }

    void SetPaused(bool on) {
        if (on == paused) return;
        paused = on;
        if (on) input.Release();
        AudioSystem::PauseAll(on);
        Application::SetPaused(on);
    }

    // The graphics device was lost (a phone's GL context): every texture is gone. Pictures make
    // theirs again when next drawn.
    void DeviceReset() {
        size_t n = SdlRenderer::DestroyTextures();
        hasFrame = false;
        Log::Info(Format("render device reset: {0} textures to make again", n));
    }

    void Poll() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Handle(e);
    }

    void Handle(const SDL_Event& e) {
        if (input.Handle(e, r.Size(), WindowSize())) return;
        switch (e.type) {
            case SDL_QUIT: Application::Quit(0); break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND: SetPaused(true); break;
            case SDL_APP_WILLENTERFOREGROUND: break;  // the foreground comes with DIDENTERFOREGROUND
            case SDL_APP_DIDENTERFOREGROUND: SetPaused(false); break;
            case SDL_APP_TERMINATING: Application::Terminate(); break;
            case SDL_APP_LOWMEMORY: Application::LowMemory(); break;
            case SDL_RENDER_TARGETS_RESET:
                // The back buffer lost its contents (the next frame draws the whole frame again).
                if (!softFrame) hasFrame = false;
                break;
            case SDL_RENDER_DEVICE_RESET: DeviceReset(); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateSize(); break;
                    // Nobody can hide or minimise an offscreen window: the offscreen driver's
                    // own hidden/shown pair at start-up is no trip to the background.
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        if (!opt.offscreen && windowShown) SetPaused(true);
                        break;
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        windowShown = true;
                        if (!opt.offscreen) SetPaused(false);
                        break;
                    default: break;
                }
                break;
            default: break;
        }
    }

    void Render() {
        if (paused || !r.sdl) return;
        rendering = true;
        SDL_SetRenderTarget(r.sdl, nullptr);
        SDL_RenderSetClipRect(r.sdl, nullptr);
        Color c{0, 0, 0, 1};
        if (Camera* cam = Camera::main()) c = cam->backgroundColor;
        SDL_SetRenderDrawBlendMode(r.sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r.sdl, SdlRenderer::To8(c.r), SdlRenderer::To8(c.g), SdlRenderer::To8(c.b), 255);
        SDL_RenderClear(r.sdl);
        SDL_SetRenderDrawBlendMode(r.sdl, SDL_BLENDMODE_BLEND);
        Renderer::DrawLayers(r);
        r.EndFrame();
        hasFrame = true;
        if (!pendingShot.empty()) {
            std::string path = std::move(pendingShot);
            pendingShot.clear();
            shotSaved = Save(path);
        }
        rendering = false;
        // The offscreen frame is shown to nobody.
        if (!softFrame) SDL_RenderPresent(r.sdl);
    }

    bool Save(const std::string& path) {
        if (!hasFrame) {
            Log::Info(Format("screenshot: no frame drawn yet for {0}", path));
            return false;
        }
        if (!rendering && !softFrame) {
            // A presented back buffer is gone: the same frame is drawn again and read before it
            // is presented (drawing changes nothing in the game).
            pendingShot = path;
            shotSaved = false;
            Render();
            return shotSaved;
        }
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, SDL_PIXELFORMAT_RGBA32);
        bool ok = s && SDL_RenderReadPixels(r.sdl, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
        if (ok) {
            // Opaque: the frame's alpha is whatever the blending left.
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            auto* px = static_cast<Uint8*>(s->pixels);
            for (int y = 0; y < r.h; ++y)
                for (int x = 0; x < r.w; ++x) px[y * s->pitch + x * 4 + 3] = 255;
            ok = IMG_SavePNG(s, path.c_str()) == 0;
        }
        if (s) SDL_FreeSurface(s);
        if (ok)
            Log::Info(Format("screenshot: {0}", path));
        else
            Log::Error(Format("screenshot failed: {0}: {1}", path, SDL_GetError()));
        return ok;
    }
};

namespace {
// The device's vibrator, where SDL finds one (a phone's; desktops have none): opened on the first
// buzz and kept for the run.
void PlayRumble(int milliseconds, float strength) {
    static SDL_Haptic* device = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
            device = SDL_HapticOpen(0);
            if (device && SDL_HapticRumbleInit(device) != 0) {
                SDL_HapticClose(device);
                device = nullptr;
            }
        }
    }
    if (device) SDL_HapticRumblePlay(device, strength, Uint32(milliseconds));
}
}  // namespace

SdlBackend::SdlBackend(const SdlOptions& options) : impl_(std::make_unique<Impl>()) {
    auto& m = *impl_;
    m.opt = options;
    // A phone: portrait only, the back key for the game, touches as touches (the mouse events SDL
    // makes from them are ignored).
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // Offscreen wins over an SDL_VIDEODRIVER in the environment; a window uses whatever is there.
    if (options.offscreen) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    const char* noDisplay = "no display: run with --offscreen or --headless";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw std::runtime_error(noDisplay);
    if (!options.offscreen) {
        // Without a display SDL falls back to a driver that shows nothing; a window run there
        // would play on unseen, so it counts as no display.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            throw std::runtime_error(noDisplay);
        }
    }
    int w = options.width > 0 ? options.width : 540, h = options.height > 0 ? options.height : 960;
    Uint32 flags = options.offscreen ? 0 : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    m.window = SDL_CreateWindow("Switchback", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!m.window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(noDisplay);
    }
    if (options.offscreen) {
        // The software renderer on a frame of our own, which the game's own raster draws into too.
        m.softFrame = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (m.softFrame) m.r.sdl = SDL_CreateSoftwareRenderer(m.softFrame);
        if (m.r.sdl) m.r.SetSoftwareFrame(m.softFrame);
    } else {
        m.r.sdl = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!m.r.sdl) m.r.sdl = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!m.r.sdl) {
        std::string err = SDL_GetError();
        if (m.softFrame) SDL_FreeSurface(m.softFrame);
        SDL_DestroyWindow(m.window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot create a renderer: " + err);
    }
    // Which of SDL's renderers drew the game (a browser without WebGL gets the software one).
    if (SDL_RendererInfo info{}; SDL_GetRendererInfo(m.r.sdl, &info) == 0)
        Log::Info(Format("renderer: {0}", info.name ? info.name : "unknown"));
    m.UpdateSize();
    g_instance = this;
    WorldRenderer::Install();
    // World canvases (the level labels on the track) are drawn and hit through the main camera.
    Canvas::SetWorldToScreen(&Canvas::MainCameraWorldToScreen);
    Engine::SetRenderHook([this] { impl_->Render(); });
    if (!options.offscreen) Haptics::SetPlayer(&PlayRumble);
    // The screen stays on while the game runs (a run is played without touching the screen
    // between taps).
    SDL_DisableScreenSaver();
}

SdlBackend::~SdlBackend() {
    auto& m = *impl_;
    Engine::SetRenderHook(nullptr);
    Haptics::SetPlayer(nullptr);
    if (g_instance == this) g_instance = nullptr;
    SDL_EnableScreenSaver();
    SdlRenderer::DestroyTextures();
    if (m.r.sdl) SDL_DestroyRenderer(m.r.sdl);
    if (m.softFrame) SDL_FreeSurface(m.softFrame);
    if (m.window) SDL_DestroyWindow(m.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

SdlBackend* SdlBackend::Instance() { return g_instance; }

bool SdlBackend::RequestScreenshot(const std::string& path) {
    if (!g_instance) return false;
    g_instance->impl_->pendingShot = path;
    return true;
}

bool SdlBackend::ScreenshotPending() { return g_instance && !g_instance->impl_->pendingShot.empty(); }

bool SdlBackend::SaveScreenshot(const std::string& path) { return impl_->Save(path); }

void SdlBackend::RenderOnce() { impl_->Render(); }

bool SdlBackend::RunFrame(const RunConfig& config) {
    auto& m = *impl_;
    const double step = 1.0 / (config.fps > 0 ? config.fps : 60);
    const double freq = double(SDL_GetPerformanceFrequency());
    if (config.maxFrames >= 0 && m.frames >= config.maxFrames) return false;
    if (m.last == 0) m.last = SDL_GetPerformanceCounter();
    m.Poll();
    if (Application::QuitRequested()) return false;
    if (m.paused) {
        // In the background: no frame, no drawing; the clock restarts on return, so the time
        // spent away never reaches the game.
#ifndef __EMSCRIPTEN__
        // Wait for what brings it back (handled now, not left for the next turn).
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 100)) m.Handle(e);
#endif
        m.last = SDL_GetPerformanceCounter();
        return true;
    }
    if (config.beforeFrame) config.beforeFrame();
    if (Application::QuitRequested()) return false;
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = m.opt.offscreen ? step : (now - m.last) / freq;
    m.last = now;
    Engine::Frame(dt);
    ++m.frames;
    if (Application::QuitRequested()) return false;
#ifndef __EMSCRIPTEN__
    // The browser paces its own frames.
    if (!m.opt.offscreen) {
        // Cap the rate (vsync may be off, or the display faster than the cap).
        double spent = (SDL_GetPerformanceCounter() - now) / freq;
        if (spent < step) SDL_Delay(Uint32((step - spent) * 1000));
    }
#endif
    return true;
}

void SdlBackend::Run(const RunConfig& config) {
    // Each Run counts its own frames and starts its own clock.
    impl_->frames = 0;
    impl_->last = 0;
    while (RunFrame(config)) {}
    if (!impl_->opt.screenshotAtExit.empty()) impl_->Save(impl_->opt.screenshotAtExit);
}
