/*
 * Resets the ads, audio and input state around each test, then builds the managers and a
 * play-scene controller on request. MakeManagers has to run before StartPlayScene, which calls
 * Init through the sound pointer that it fills. Plays filters the audio system's recording by clip
 * path.
 */
#include "tests/scenes/ManagerFixture.h"

#include "platform/ads/MobileAds.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "play/SceneNavigation.h"
#include "scenes/ManagerTemplates.h"

void ManagerTest::SetUp() {
    EngineTest::SetUp();
    AudioClip::ClearCache();
    AudioSystem::Init(false);
    MobileAds::Reset();
    Input::SetScreenSize(1080, 1920);
}

void ManagerTest::TearDown() {
    MobileAds::Reset();
    EngineTest::TearDown();
    AudioSystem::Shutdown();
}

void ManagerTest::MakeManagers(bool soundOn, bool musicOn) {
    sound = scenes::FindOrCreateSoundManager();
    data = scenes::FindOrCreateUserDataController();
    data->userData.soundActive = soundOn;
    data->userData.musicActive = musicOn;
}

MainGameController* ManagerTest::StartPlayScene() {
    GameObject* root = GameObject::Create("GameController");
    // Inactive: the controller's own start-up (states, levels) is not what these tests drive.
    root->SetActive(false);
    auto* gc = root->AddComponent<MainGameController>();
    // Events and navigation are made by hand, before Init is handed the controller, because the
    // inactive root keeps the controller's own start-up from running.
    gc->MakeEvents();
    gc->sceneNavigation = std::make_unique<SceneNavigation>(gc);
    sound->Init(gc, gc->SoundCuesOfScene());
    return gc;
}

std::vector<AudioPlay> ManagerTest::Plays(const std::string& clip) const {
    std::vector<AudioPlay> out;
    for (const AudioPlay& p : AudioSystem::Recorded())
        if (p.clip == clip) out.push_back(p);
    return out;
}
