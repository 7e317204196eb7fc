#include "scenes/RunnerTemplates.h"

#include <string>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Picture.h"
#include "platform/render/Sprite.h"
#include "runner/ActionsController.h"
#include "runner/BackgroundManager.h"
#include "runner/CameraManager.h"
#include "runner/Coin.h"
#include "runner/CoinTheme.h"
#include "runner/PlayerAnimation.h"
#include "runner/PlayerLook.h"
#include "runner/PlayerManager.h"
#include "runner/PlayerMovement.h"
#include "runner/PlayerSkin.h"

namespace scenes {
namespace {
// Drawing orders of the play scene, back to front. Tiles draw at 0 and indicators at 1..100
// (lit: 99/100), so the runner and the coins go above them and the backdrop below.
constexpr int ORDER_BACKGROUND = -200;
constexpr int ORDER_BACKDROP = -190;
constexpr int ORDER_SHADOW = 140;
constexpr int ORDER_DUST = 145;
constexpr int ORDER_COIN = 150;
constexpr int ORDER_RUNNER = 200;  // legBack, legFront, then the body over both hips

// The character's look before a skin is applied: the first character's pictures.
const std::string DEFAULT_SKIN = "Sprites/Skins/0/";

Sprite* AddPart(GameObject* character, const std::string& name, Vec3 position, int order) {
    GameObject* part = GameObject::Create(name, character);
    part->localPosition = position;
    Sprite* s = part->AddComponent<Sprite>();
    s->picture = Picture::Load(DEFAULT_SKIN + name);
    s->sortingOrder = order;
    return s;
}
}  // namespace

GameObject* CreateCharacterTemplate(GameObject* holder) {
    GameObject* c = GameObject::Create("Player", holder);
    c->tag = "Player";
    // The parts are drawn for a one-unit character; at scale 4 it fills about half a track tile.
    c->localScale = {4, 4, 4};

    // The shadow turns with the heading; the pictures sit on "Look", which PlayerLook keeps
    // upright on screen and mirrors for leftward runs.
    GameObject* shadow = GameObject::Create("shadow", c);
    shadow->localScale = {0.7f, 0.42f, 1};
    Sprite* shade = shadow->AddComponent<Sprite>();
    shade->picture = Picture::Load("Sprites/Effects/shadow");
    shade->sortingOrder = ORDER_SHADOW;
    GameObject* look = GameObject::Create("Look", c);

    // Part positions are where the animations key them, in the character's own units.
    Sprite* legBack = AddPart(look, "legBack", {-0.05f, -0.13f, 0}, ORDER_RUNNER);
    Sprite* legFront = AddPart(look, "legFront", {0.06f, -0.13f, 0}, ORDER_RUNNER + 1);
    Sprite* body = AddPart(look, "body", {0.0f, 0.04f, 0}, ORDER_RUNNER + 2);

    // The coins' triggers see this box; it is a trigger itself, so it never pushes anything.
    auto* box = c->AddComponent<BoxCollider2D>();
    box->isTrigger = true;
    box->size = {0.4f, 0.4f};

    auto* animator = look->AddComponent<Animator>();
    animator->SetController(AnimatorController::Load("Animations/0/Player"));

    c->AddComponent<PlayerMovement>();
    auto* skin = c->AddComponent<PlayerSkin>();
    skin->body = body;
    skin->legFront = legFront;
    skin->legBack = legBack;
    auto* anim = c->AddComponent<PlayerAnimation>();
    anim->animator = animator;

    auto* upright = c->AddComponent<PlayerLook>();
    upright->look = look;
    GameObject* puff = GameObject::Create("dust", holder);
    puff->localScale = {1.2f, 1.2f, 1};
    Sprite* dust = puff->AddComponent<Sprite>();
    dust->picture = Picture::Load("Sprites/Effects/puff");
    dust->color = Color::RGBA8(255, 247, 236, 200);
    dust->sortingOrder = ORDER_DUST;
    upright->puffTemplate = dust;
    return c;
}

GameObject* CreateCoinTemplate(GameObject* holder) {
    GameObject* coin = GameObject::Create("Coin", holder);
    // A coin picture is one unit across: at 1.6 it sits well inside a four-unit tile.
    coin->localScale = {1.6f, 1.6f, 1};
    auto* sprite = coin->AddComponent<Sprite>();
    sprite->picture = Picture::Load("Sprites/Coins/coin_0");
    sprite->sortingOrder = ORDER_COIN;
    auto* area = coin->AddComponent<BoxCollider2D>();
    area->isTrigger = true;
    area->size = {0.8f, 0.8f};
    area->isStatic = true;  // a coin stays where the tile pass lays it
    coin->AddComponent<Coin>();
    return coin;
}

GameObject* CreatePlayCamera() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->localPosition = {0, 0, -10};
    auto* camera = cam->AddComponent<Camera>();
    // The camera trails the runner by about five units at full speed, so the view must reach well
    // past that: about ten tiles top to bottom leaves the next few moves in sight.
    camera->orthographicSize = 20;
    camera->backgroundColor = Color::RGBA8(46, 134, 171);

    // The glow in the character's colour, seen with the camera wherever it goes.
    GameObject* backdrop = GameObject::Create("backdrop", cam);
    backdrop->localPosition = {0, 0, 10};
    backdrop->localScale = {1.8f, 1.8f, 1};
    auto* s = backdrop->AddComponent<Sprite>();
    s->picture = Picture::Load(DEFAULT_SKIN + "backdrop");
    s->sortingOrder = ORDER_BACKDROP;
    return cam;
}

GameObject* CreateBackground(GameObject* camera) {
    // Under the camera the field of rings keeps turning in world terms whatever the camera's
    // slant, since its rotation is set as a world rotation.
    GameObject* bg = GameObject::Create("Background", camera);
    bg->localPosition = {0, 0, camera ? 10.f : 0.f};
    auto* s = bg->AddComponent<Sprite>();
    s->picture = Picture::Load("Sprites/Background/pattern");
    s->sortingOrder = ORDER_BACKGROUND;
    auto* turn = bg->AddComponent<BackgroundManager>();
    turn->background = bg;
    return bg;
}

void SetCoinThemes(CoinTheme& theme) {
    theme.coinThemes.clear();
    for (int i = 0; i < 4; ++i) theme.coinThemes.push_back(Picture::Load("Sprites/Coins/coin_" + std::to_string(i)));
    theme.currentTheme = theme.coinThemes.front();
    theme.currentSpriteIndex = 0;
}

void AddRunnerComponents(GameObject* root, GameObject* holder, GameObject* camera) {
    auto* players = root->AddComponent<PlayerManager>();
    players->players.push_back(CreateCharacterTemplate(holder));

    auto* cam = root->AddComponent<CameraManager>();
    if (camera)
        if (GameObject* backdrop = camera->Find("backdrop")) cam->spriteRenderer = backdrop->GetComponent<Sprite>();
    cam->SetEnabled(false);  // Init enables it once the runner exists

    root->AddComponent<ActionsController>();
    SetCoinThemes(*root->AddComponent<CoinTheme>());
}
}  // namespace scenes
