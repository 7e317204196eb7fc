#include "scenes/LevelTemplates.h"

#include <cmath>

#include "levels/LevelController.h"
#include "levels/LevelFileData.h"
#include "levels/LevelGeneratorReborn.h"
#include "levels/TilemapManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/TilemapCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Picture.h"
#include "platform/render/Sprite.h"
#include "platform/render/Tilemap.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "runner/Actions.h"
#include "runner/Heading.h"
#include "scenes/RunnerTemplates.h"

namespace scenes {
namespace {

const Color LABEL_COLOR = Color::RGBA8(178, 48, 90);  // the accent of level numbers (5:1 on cream)
// An indicator before it is the next move: a half-transparent slate, so over the cream track its
// ring and disc read lighter than the lit one's deep disc, with a white symbol on it.
const Color RING_IDLE = Color::RGBA8(90, 107, 125, 130);
const Color SYMBOL_IDLE = Color::RGBA8(255, 255, 255, 235);

/// Shows the move an indicator holds: an arrow for a turn, a leap for a jump. The indicator is
/// turned to the move's heading, so both point the way the runner will go.
class IndicatorLook : public Cloneable<IndicatorLook> {
public:
    std::shared_ptr<Picture> turnPicture, jumpPicture;
    void Start() override {
        Actions* action = gameObject()->GetComponent<Actions>();
        GameObject* symbol = gameObject()->Find("ActionSprite/symbol");
        Sprite* sprite = symbol ? symbol->GetComponent<Sprite>() : nullptr;
        if (action && sprite) sprite->picture = action->jump ? jumpPicture : turnPicture;
    }
};

/// Keeps a level's number readable: upright on screen whatever the camera's slant, and on the
/// start platform behind the start point, so the runner never stands on it.
class LevelLabelLook : public Cloneable<LevelLabelLook> {
public:
    static constexpr float BEHIND = 4.5f;  ///< world units behind the start point
    void Start() override {
        GameObject* self = gameObject();
        GameObject* spawn = self->parent();
        const Actions* start = spawn ? spawn->GetComponent<Actions>() : nullptr;
        if (spawn && start) {
            float rad = headings::Radians(float(start->angle));
            Vec3 at = spawn->Position() - Vec3{std::cos(rad), std::sin(rad), 0} * BEHIND;
            self->SetPosition(at);
        }
        placed_ = false;  // a copy turns itself once, whatever its template did
        Update();
    }
    void Update() override {
        // Turned only when the camera turned (or another camera took over).
        Camera* cam = Camera::main();
        Quat turn = cam ? cam->gameObject()->Rotation() : Quat{};
        if (cam == lastCamera_ && turn.x == lastTurn_.x && turn.y == lastTurn_.y && turn.z == lastTurn_.z &&
            turn.w == lastTurn_.w && placed_)
            return;
        lastCamera_ = cam, lastTurn_ = turn, placed_ = true;
        float z = cam ? turn.ToEuler().z : 0.f;
        gameObject()->SetEulerAngles({0, 0, z});
    }

private:
    Camera* lastCamera_ = nullptr;
    Quat lastTurn_{};
    bool placed_ = false;
};

std::shared_ptr<TileBase> Kind(const char* name, const char* picture, TileBase::ColliderType shape) {
    return TileBase::Make(name, Picture::Load(std::string("Sprites/Tiles/") + picture), shape);
}

Sprite* AddSprite(GameObject* parent, const char* name, const char* picture, Color color) {
    GameObject* go = GameObject::Create(name, parent);
    Sprite* s = go->AddComponent<Sprite>();
    s->picture = Picture::Load(std::string("Sprites/Indicators/") + picture);
    s->color = color;
    return s;
}

}  // namespace

LevelTileKinds MakeLevelTileKinds() {
    using Shape = TileBase::ColliderType;
    LevelTileKinds k;
    k.baseTile = Kind(BASE_TILE, "straight", Shape::Grid);
    k.startTile = Kind(START_TILE, "start", Shape::Grid);
    k.gapTile = Kind(JUMP_TILE, "gap", Shape::None);
    k.endTile = Kind("EndTile", "end", Shape::Grid);
    k.cornerTile = Kind("CornerTile", "corner", Shape::Grid);
    k.aloneTile = Kind("AloneTile", "alone", Shape::Grid);
    return k;
}

void SetUpLevelLayer() { LayerMask::SetLayerName(LEVEL_LAYER, LEVEL_LAYER_NAME); }

GameObject* MakeLevelHolderTemplate(GameObject* parent) {
    GameObject* holder = GameObject::Create("LevelHolder", parent);
    holder->layer = LEVEL_LAYER;
    // "Actions" first: the tile pass counts the indicators as the children of the first child.
    GameObject::Create("Actions", holder);
    holder->AddComponent<Tilemap>();
    holder->AddComponent<TilemapRenderer>()->sortingOrder = TILE_SORTING_ORDER;
    holder->AddComponent<TilemapCollider2D>();
    holder->AddComponent<BoxCollider2D>();
    return holder;
}

GameObject* MakeIndicatorTemplate(GameObject* parent) {
    GameObject* indicator = GameObject::Create("Indicator", parent);
    indicator->AddComponent<Actions>();
    auto* look = indicator->AddComponent<IndicatorLook>();
    look->turnPicture = Picture::Load("Sprites/Indicators/turn");
    look->jumpPicture = Picture::Load("Sprites/Indicators/jump");
    GameObject* sprites = GameObject::Create("ActionSprite", indicator);
    AddSprite(sprites, "circle", "circle", RING_IDLE);
    AddSprite(sprites, "symbol", "turn", SYMBOL_IDLE);
    return indicator;
}

GameObject* MakeLevelLabelTemplate(GameObject* parent) {
    // Placed on the start point at a scale of 0.3 (0.9 in the world, as the start point stands at
    // scale 3): a 12 x 7 canvas covers the plain centre of the start platform.
    GameObject* label = GameObject::Create("LevelLabel", parent);
    auto* canvas = label->AddComponent<Canvas>();
    canvas->renderMode = Canvas::RenderMode::WorldSpace;
    label->AddComponent<RectTransform>()->sizeDelta = {12, 7};
    label->AddComponent<CanvasGroup>();
    label->AddComponent<LevelLabelLook>();
    GameObject* textObject = GameObject::Create("Text", label);
    textObject->AddComponent<RectTransform>()->Stretch();
    auto* text = textObject->AddComponent<Text>();
    text->font = Text::BOLD;
    text->fontSize = 5;
    text->color = LABEL_COLOR;
    text->wrap = false;
    return label;
}

void PlaceCoinTemplate(GameObject& coinTemplate) {
    coinTemplate.localPosition = {0, 0, 0};
    coinTemplate.localEulerAngles = {0, 0, 0};
}

void SetUpLevels(LevelController& levelController, TilemapManager& tilemapManager, LevelGeneratorReborn& generator,
                 const LevelSceneParts& parts) {
    SetUpLevelLayer();
    const LevelTileKinds kinds = MakeLevelTileKinds();

    levelController.tileMapGroup = parts.tileMapGroup;
    levelController.debugLeft = parts.debugLeft;
    levelController.debugRight = parts.debugRight;
    levelController.tileMapHolderTemplate = MakeLevelHolderTemplate(parts.templates);
    levelController.actionTemplate = MakeIndicatorTemplate(parts.templates)->GetComponent<Actions>();

    tilemapManager.jumpTile = kinds.endTile;
    tilemapManager.rotateTile = kinds.cornerTile;
    tilemapManager.aloneTile = kinds.aloneTile;
    tilemapManager.baseTile = kinds.baseTile;
    tilemapManager.startTile = kinds.startTile;
    tilemapManager.jumpTileOri = kinds.gapTile;
    tilemapManager.textLevelTemplate = MakeLevelLabelTemplate(parts.templates);
    if (parts.coinTemplate) PlaceCoinTemplate(*parts.coinTemplate);
    tilemapManager.coinTemplate = parts.coinTemplate;

    generator.baseTileLimit = 100;
    generator.baseDifficult = 1;
}

LevelSide MakeLevelSide(GameObject* root, GameObject* templates) {
    if (!templates) {
        templates = GameObject::Create("Templates");
        templates->SetActive(false);
    }
    if (!root) root = GameObject::Create("GameController");
    LevelSide side;
    side.controller = root->AddComponent<LevelController>();
    side.tiles = root->AddComponent<TilemapManager>();
    side.generator = root->AddComponent<LevelGeneratorReborn>();
    LevelSceneParts parts;
    parts.templates = templates;
    parts.tileMapGroup = GameObject::Create("Grid");
    parts.tileMapGroup->AddComponent<Grid>();
    // The test points are followed by invisible markers: handy in a debugger, not on screen.
    parts.debugLeft = GameObject::Create("debugLeft");
    parts.debugRight = GameObject::Create("debugRight");
    parts.coinTemplate = CreateCoinTemplate(templates);
    SetUpLevels(*side.controller, *side.tiles, *side.generator, parts);
    side.controller->InitTilemapManager();
    return side;
}

}  // namespace scenes
