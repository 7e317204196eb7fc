#include "scenes/SplashScene.h"

#include "audio/SplashScreen.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/video/VideoClip.h"
#include "platform/video/VideoPlayer.h"

namespace scenes {

void BuildSplashScene(Scene&) {
    auto clip = VideoClip::Load(SPLASH_CLIP);

    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->localPosition = {0, 0, -10};
    auto* camera = cam->AddComponent<Camera>();
    // Behind the clip the screen is black, like the fader: no flash of colour at either end.
    camera->backgroundColor = Color{0, 0, 0, 1};
    // The splash sound plays through this source; the controller fades it out on an early end.
    auto* sound = cam->AddComponent<AudioSource>();
    sound->loop = false;
    auto* player = cam->AddComponent<VideoPlayer>();
    player->clip = clip;
    player->playOnAwake = true;
    player->isLooping = false;
    player->audioSource = sound;

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>()->sortingOrder = 100;  // over anything else on screen
    GameObject* faderObject = GameObject::Create("Fader", canvasObject);
    faderObject->AddComponent<RectTransform>()->Stretch();
    auto* fader = faderObject->AddComponent<Image>();
    fader->color = Color{0, 0, 0, 1};  // the splash opens on black and fades in
    fader->raycastTarget = false;

    // After the camera, so that each frame it reads the clip's frame of that frame.
    GameObject* root = GameObject::Create("SplashScreen");
    auto* splash = root->AddComponent<Quillmere::Controllers::SplashScreen>();
    splash->audioSource = sound;
    splash->fader = fader;
}

}  // namespace scenes
