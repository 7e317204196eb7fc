// A phone's life as SDL reports it, pushed as SDL events into an offscreen run: a lost graphics
// device, the OS ending the app, memory running short, and touches.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/audio/AudioClip.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Picture.h"
#include "platform/render/Sprite.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlRenderer.h"
#include "tests/support/EngineTest.h"

namespace {
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Push(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

class LifecycleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SdlOptions o;
        o.offscreen = true;
        o.width = 120;
        o.height = 200;
        backend = std::make_unique<SdlBackend>(o);
    }
    void TearDown() override {
        backend.reset();
        EngineTest::TearDown();
    }
    // A camera and two pictures from the resources on screen.
    void BuildScene() {
        GameObject* cg = GameObject::Create("Main Camera");
        cg->tag = "MainCamera";
        cg->localPosition = {0, 0, -10};
        auto* cam = cg->AddComponent<Camera>();
        cam->orthographicSize = 5;
        cam->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
        const char* paths[] = {"Sprites/Skins/0/body", "Sprites/Tiles/corner"};
        float x = -2;
        for (const char* path : paths) {
            auto* s = GameObject::Create(path)->AddComponent<Sprite>();
            s->picture = Picture::Load(path);
            s->gameObject()->localPosition = {x, 0, 0};
            s->gameObject()->localScale = {3, 3, 1};
            x += 4;
        }
    }
    // One turn of the frame loop, as a browser's loop would call it.
    bool Step() { return backend->RunFrame(RunConfig{}); }
    std::unique_ptr<SdlBackend> backend;
};

// The phone's GL context went away: every texture is made again from its picture and the next
// frame looks exactly as the last one before.
TEST_F(LifecycleTest, AfterADeviceResetTheNextFrameLooksTheSame) {
    BuildScene();
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step());
    const size_t alive = SdlRenderer::TextureCount();
    ASSERT_GE(alive, 1u);
    std::string before = dataDir + "/before.png", after = dataDir + "/after.png";
    ASSERT_TRUE(backend->SaveScreenshot(before));

    const size_t made = SdlRenderer::TexturesMade();
    Push(SDL_RENDER_DEVICE_RESET);
    ASSERT_TRUE(Step());
    EXPECT_TRUE(Logged(Format("render device reset: {0} textures to make again", alive)));
    EXPECT_EQ(SdlRenderer::TexturesMade() - made, alive);  // each made again, once
    ASSERT_TRUE(backend->SaveScreenshot(after));
    EXPECT_FALSE(FileBytes(before).empty());
    EXPECT_EQ(FileBytes(before), FileBytes(after));

    // Render targets lost their contents: the frame is drawn whole again.
    Push(SDL_RENDER_TARGETS_RESET);
    ASSERT_TRUE(Step());
    ASSERT_TRUE(backend->SaveScreenshot(after));
    EXPECT_EQ(FileBytes(before), FileBytes(after));
}

// The OS ends the app: the game is told to save even though it is already in the background,
// and the run stops.
TEST_F(LifecycleTest, TerminatingSavesAtOnceAndStops) {
    int saves = 0;
    GameObject* listener = GameObject::Create("Saver");
    Application::onPause().AddListener(listener, std::function<void(bool)>([&](bool p) { saves += p; }));
    Push(SDL_APP_DIDENTERBACKGROUND);
    ASSERT_TRUE(Step());
    EXPECT_EQ(saves, 1);
    Push(SDL_APP_TERMINATING);
    EXPECT_FALSE(Step());
    EXPECT_EQ(saves, 2);
    EXPECT_TRUE(Application::QuitRequested());
    EXPECT_EQ(Application::ExitCode(), 0);
    EXPECT_TRUE(Logged("application terminating"));
}

// Memory is short: pictures and sounds nobody holds leave the caches (and load again when asked
// for); those in use stay, and the game hears of it.
TEST_F(LifecycleTest, LowMemoryDropsWhatNothingUses) {
    BuildScene();
    ASSERT_TRUE(Step());
    std::weak_ptr<Picture> unused = Picture::Load("Sprites/Skins/1/body");
    std::shared_ptr<Picture> held = Picture::Load("Sprites/Skins/2/body");
    std::weak_ptr<AudioClip> sound = AudioClip::Load("Sounds/click");
    ASSERT_FALSE(unused.expired());
    ASSERT_TRUE(held);
    ASSERT_FALSE(sound.expired());
    int told = 0;
    GameObject* listener = GameObject::Create("Listener");
    Application::onLowMemory().AddListener(listener, std::function<void()>([&] { ++told; }));

    Push(SDL_APP_LOWMEMORY);
    ASSERT_TRUE(Step());
    EXPECT_TRUE(unused.expired());
    EXPECT_TRUE(sound.expired());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(CountLogged("low memory: dropped"), 1u);
    EXPECT_EQ(Picture::Load("Sprites/Skins/2/body"), held);  // still the cached one
    EXPECT_TRUE(Picture::Load("Sprites/Skins/1/body"));      // loads again
    ASSERT_TRUE(Step());                                     // the scene still draws
}

// The back key is the game's: it reaches Input and never ends the run.
TEST_F(LifecycleTest, TheBackKeyReachesTheGameAndDoesNotQuit) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_AC_BACK;
    SDL_PushEvent(&e);
    bool back = false;
    GameObject::Create("probe");
    ASSERT_TRUE(Step());
    back = Input::GetBackDown();
    EXPECT_TRUE(back);
    EXPECT_FALSE(Application::QuitRequested());
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON), "1");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_ORIENTATIONS), "Portrait");
}

// Touches and the mouse take one path, one pointer at a time: each row is a sequence of events,
// one frame each, and the taps (pointer downs) and releases the game saw.
struct PointerCase {
    const char* name;
    std::vector<SDL_Event> events;
    int taps, releases;
};

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x = 0.5f, float y = 0.5f, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event Mouse(Uint32 type, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 60;
    e.button.y = 100;
    return e;
}

TEST_F(LifecycleTest, ASecondFingerNeverMakesASecondTap) {
    const std::vector<PointerCase> cases = {
        {"one finger", {Finger(SDL_FINGERDOWN, 1), Finger(SDL_FINGERUP, 1)}, 1, 1},
        {"second finger while the first is down",
         {Finger(SDL_FINGERDOWN, 1), Finger(SDL_FINGERDOWN, 2), Finger(SDL_FINGERUP, 2), Finger(SDL_FINGERUP, 1)},
         1,
         1},
        {"the first lifts, the second stays",
         {Finger(SDL_FINGERDOWN, 1), Finger(SDL_FINGERDOWN, 2), Finger(SDL_FINGERUP, 1), Finger(SDL_FINGERMOTION, 2),
          Finger(SDL_FINGERUP, 2)},
         1,
         1},
        {"the same finger id on another touch device",
         {Finger(SDL_FINGERDOWN, 1), Finger(SDL_FINGERDOWN, 1, .5f, .5f, 2), Finger(SDL_FINGERUP, 1, .5f, .5f, 2),
          Finger(SDL_FINGERUP, 1)},
         1,
         1},
        {"mouse while a finger is down",
         {Finger(SDL_FINGERDOWN, 1), Mouse(SDL_MOUSEBUTTONDOWN), Mouse(SDL_MOUSEBUTTONUP), Finger(SDL_FINGERUP, 1)},
         1,
         1},
        {"finger while the mouse is down",
         {Mouse(SDL_MOUSEBUTTONDOWN), Finger(SDL_FINGERDOWN, 1), Finger(SDL_FINGERUP, 1), Mouse(SDL_MOUSEBUTTONUP)},
         1,
         1},
        {"mouse events made up from a touch are not a second tap",
         {Finger(SDL_FINGERDOWN, 1), Mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID),
          Mouse(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID), Finger(SDL_FINGERUP, 1)},
         1,
         1},
        {"touches made up from the mouse are not a second tap",
         {Mouse(SDL_MOUSEBUTTONDOWN), Finger(SDL_FINGERDOWN, 1, .5f, .5f, SDL_MOUSE_TOUCHID),
          Finger(SDL_FINGERUP, 1, .5f, .5f, SDL_MOUSE_TOUCHID), Mouse(SDL_MOUSEBUTTONUP)},
         1,
         1},
        {"two taps one after the other",
         {Finger(SDL_FINGERDOWN, 1), Finger(SDL_FINGERUP, 1), Finger(SDL_FINGERDOWN, 2), Finger(SDL_FINGERUP, 2)},
         2,
         2},
    };
    for (const PointerCase& c : cases) {
        int taps = 0, releases = 0;
        for (SDL_Event e : c.events) {
            SDL_PushEvent(&e);
            ASSERT_TRUE(Step()) << c.name;
            taps += Input::GetTapDown();
            releases += Input::GetTapUp();
        }
        EXPECT_EQ(taps, c.taps) << c.name;
        EXPECT_EQ(releases, c.releases) << c.name;
        EXPECT_FALSE(Input::PointerHeld()) << c.name;
    }
    // A finger's position is the output's pixels.
    SDL_Event down = Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f);
    SDL_PushEvent(&down);
    ASSERT_TRUE(Step());
    EXPECT_EQ(Input::TapDownPosition(), (Vec2{30, 150}));
}

// A touch that is down when the app goes to the background (its release never arrives) does not
// block the first touch after the return.
TEST_F(LifecycleTest, ATouchLostToTheBackgroundDoesNotBlockTheNext) {
    SDL_Event down = Finger(SDL_FINGERDOWN, 1);
    SDL_PushEvent(&down);
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Input::GetTapDown());
    Push(SDL_APP_DIDENTERBACKGROUND);
    ASSERT_TRUE(Step());
    Push(SDL_APP_DIDENTERFOREGROUND);
    ASSERT_TRUE(Step());
    SDL_Event again = Finger(SDL_FINGERDOWN, 2);
    SDL_PushEvent(&again);
    ASSERT_TRUE(Step());
    EXPECT_TRUE(Input::GetTapDown());
}

}  // namespace
