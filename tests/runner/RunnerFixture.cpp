/*
 * Builds a small runner scene and drives it frame by frame in place of the game's own states.
 * SetUp registers BuildScene as the play scene and loads it; the builder wires the controller to
 * its parts and counts swings, jumps and scores through event listeners. A test then makes a
 * level, spawns the runner on it and advances with RunFrame, or with RunTo and RunUntilOff, which
 * repeat it. SpawnRunner has to come first, because it fills movement and currentLevel, which
 * BuildScene leaves null.
 */
#include "tests/runner/RunnerFixture.h"

#include <cmath>
#include <functional>

#include "data/UserDataController.h"
#include "levels/LevelController.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/TilemapCollider2D.h"
#include "platform/render/Picture.h"
#include "platform/render/Sprite.h"
#include "platform/render/Tilemap.h"
#include "play/EventManager.h"
#include "play/MainGameController.h"
#include "play/SceneNavigation.h"
#include "runner/Actions.h"
#include "runner/ActionsController.h"
#include "runner/CameraManager.h"
#include "runner/CoinTheme.h"
#include "runner/Heading.h"
#include "runner/PlayerManager.h"
#include "runner/PlayerMovement.h"
#include "scenes/RunnerTemplates.h"

void RunnerTest::SetUp() {
    EngineTest::SetUp();
    Physics2D::Install();
    Picture::SetLazyDecoding(true);  // nothing is drawn here

    GameObject* keeper = GameObject::Create("UserDataController");
    data = keeper->AddComponent<UserDataController>();
    // The revive tests load the scene again, and the chosen character must survive that, so its
    // keeper is made outside the scene builder and kept alive.
    keeper->KeepAlive();
    ChooseCharacter(0, "#2E86AB");

    // The builder registered below holds a pointer to this fixture. Clearing first removes any
    // builder that belongs to an earlier test's fixture.
    SceneManager::ClearRegistry();
    SceneManager::Register("MainPlay", [this](Scene&) {
        ++sceneBuilds;
        BuildScene();
    });
    SceneManager::LoadScene("MainPlay");
    Step();
}

void RunnerTest::BuildScene() {
    // This also runs on a reload, when the old runner and level are gone, so the pointers to them
    // and the event counts start afresh. sceneBuilds is left alone, as it counts the loads.
    swings = jumps = scores = 0;
    movement = nullptr;
    currentLevel = nullptr;
    camera = scenes::CreatePlayCamera();
    holder = GameObject::Create("Templates");
    // The templates under it are there to be cloned and must not act in the scene themselves.
    holder->SetActive(false);

    root = GameObject::Create("GameController");
    controller = root->AddComponent<MainGameController>();
    controller->SetEnabled(false);  // the tests play the states' part
    scenes::AddRunnerComponents(root, holder, camera);
    levelController = root->AddComponent<LevelController>();
    tileMapGroup = GameObject::Create("tileMapGroup");
    tileMapGroup->AddComponent<Grid>();
    levelController->tileMapGroup = tileMapGroup;

    players = root->GetComponent<PlayerManager>();
    cameraManager = root->GetComponent<CameraManager>();
    actions = root->GetComponent<ActionsController>();
    coinTheme = root->GetComponent<CoinTheme>();
    actions->tileMapGroup = tileMapGroup;

    // The events have to exist before the listeners are added to eventManager below.
    controller->MakeEvents();
    controller->sceneNavigation = std::make_unique<SceneNavigation>(controller);
    controller->actionsController = actions;
    controller->cameraManager = cameraManager;
    controller->coinTheme = coinTheme;
    controller->playerManager = players;
    controller->levelController = levelController;
    controller->eventManager->swingEvent.AddListener(root, std::function<void()>([this] { ++swings; }));
    controller->eventManager->jumpEvent.AddListener(root, std::function<void()>([this] { ++jumps; }));
    controller->eventManager->scoredEvent.AddListener(root, std::function<void()>([this] { ++scores; }));
}

void RunnerTest::ChooseCharacter(int id, std::string color) {
    auto c = std::make_shared<CharData>();
    c->id = id;
    c->color = std::move(color);
    c->unlockedStatus = true;
    // The list holds just this character, and the chosen one is the same object, not a copy.
    data->userData.listChars = {c};
    data->userData.choosenChar = c;
}

// Makes an indicator in the shape the tests rely on: the revive test finds its circle by the path
// ActionSprite/circle, so these names must stay.
GameObject* MakeIndicator(GameObject* parent, Vec3 position, int angle, bool jump) {
    GameObject* ind = GameObject::Create(jump ? "jump" : "turn", parent);
    ind->SetPosition(position);
    GameObject* holderObj = GameObject::Create("ActionSprite", ind);
    GameObject* circle = GameObject::Create("circle", holderObj);
    circle->AddComponent<Sprite>()->color = Color::RGBA8(120, 120, 120);
    GameObject* symbol = GameObject::Create("symbol", holderObj);
    symbol->AddComponent<Sprite>()->color = Color::RGBA8(90, 90, 90);
    ind->AddComponent<Actions>()->SetAction(angle, jump);
    return ind;
}

// Gives the cells of one stretch, the starting cell included: three cells from (24, 4) at heading
// 90 are (24, 4), (24, 8) and (24, 12). A count of zero gives none.
std::vector<Vec3Int> Straight(Vec3Int from, int heading, int count) {
    const Vec3Int step = headings::Step(heading);
    std::vector<Vec3Int> out;
    for (int i = 0; i < count; ++i) out.push_back(from + step * i);
    return out;
}

GameObject* RunnerTest::MakeLevel(const std::string& name, const std::vector<Vec3Int>& track,
                                  const std::vector<Vec3Int>& gaps, const std::vector<Move>& moves, int startAngle) {
    GameObject* level = GameObject::Create(name, tileMapGroup);
    auto* map = level->AddComponent<Tilemap>();
    level->AddComponent<TilemapCollider2D>();
    GameObject* holderObj = GameObject::Create("Actions", level);
    auto base = TileBase::Make("BaseTile", nullptr);
    auto gap = TileBase::Make("JumpTile", nullptr, TileBase::ColliderType::None);
    for (Vec3Int c : track) {
        // Cells lie four apart, and the scale of 4 makes the tiles meet edge to edge: the one at
        // 16 covers 14 to 18.
        map->SetCellTransform(c, 0, 4);
        map->SetTile(c, base);
    }
    for (Vec3Int c : gaps) {
        map->SetCellTransform(c, 0, 4);
        // A gap is a real tile without a collider, so it counts as off the track unless the runner
        // is in the air or protected.
        map->SetTile(c, gap);
    }
    GameObject* spawn = GameObject::Create("SpawnPos", level);
    // The spawn point carries the start heading in an Actions of its own.
    spawn->AddComponent<Actions>()->angle = startAngle;
    for (const Move& m : moves) MakeIndicator(holderObj, Vec3(float(m.cell.x), float(m.cell.y), 0), m.angle, m.jump);
    return level;
}

// InitPlayer must run before movement is read, and the speed is set on the movement it made. The
// start action is then added before the queue and the camera are initialised.
void RunnerTest::SpawnRunner(GameObject* level, int levelNumber) {
    currentLevel = level;
    players->InitPlayer(0, level->Find("SpawnPos"), LevelHost::RunnerContextOf(controller));
    movement = players->movement.Get();
    movement->UpdateSpeed(levelNumber);
    actions->AddAction(0);
    actions->Init();
    cameraManager->Init();
}

Vec3 RunnerTest::RunnerPos() const { return players->character->Position(); }

// Tests two points one unit to the left and right of the runner, across its heading, and both must
// lie on the track. At heading 90 the offset is (1, 0), so a runner at (24, 10) is tested at (25,
// 10) and (23, 10).
bool RunnerTest::OnTrack(const GameObject* level) const {
    const GameObject* c = players->character.Get();
    float theta = c->localEulerAngles.z * 0.017453292f;
    Vec3 v{std::sin(theta), std::cos(theta), 0};
    Vec3 p = c->Position();
    auto* collider = level->GetComponent<TilemapCollider2D>();
    return Physics2D::OverlapPoint(*collider, (p + v).xy()) && Physics2D::OverlapPoint(*collider, (p - v).xy());
}

namespace {
// Plays the running state's frame inside the engine's update phase: the tap first, then travel,
// the camera, and the on-track test unless the runner is in the air or protected.
struct RunningDriver : Cloneable<RunningDriver> {
    RunnerTest* test = nullptr;
    // Empty between calls of RunFrame, so a plain Step advances the engine without moving the
    // runner.
    std::function<void()> frame;
    void Update() override {
        if (frame) frame();
    }
};
}  // namespace

// The result is true if the runner is on the track, and also if it is jumping or protected, when
// the track is not looked at. The driver is added on first use and again after a reload, which
// makes a new root.
bool RunnerTest::RunFrame(bool tap, double dt) {
    auto* driver = root->GetComponent<RunningDriver>();
    if (!driver) driver = root->AddComponent<RunningDriver>();
    bool onTrack = true;
    driver->frame = [&] {
        if (tap) movement->PerformAction();
        movement->Movement();
        cameraManager->FollowChar();
        if (!movement->jumping && movement->protectTime <= 0) onTrack = OnTrack(currentLevel);
    };
    Step(1, dt);
    // The function refers to locals of this call, so it must be gone before the call returns; a
    // later Step would otherwise use dead variables.
    driver->frame = nullptr;
    return onTrack;
}

// Gives the time at the end of the first frame that is off the track, so the third frame gives 3 /
// 60 = 0.05, or -1 if the time runs out first.
double RunnerTest::RunUntilOff(double seconds) {
    int frames = int(seconds * 60 + 0.5);
    for (int i = 1; i <= frames; ++i)
        if (!RunFrame()) return i / 60.0;
    return -1;
}

bool RunnerTest::RunTo(int axis, float value, double maxSeconds) {
    auto coord = [&] {
        Vec3 p = RunnerPos();
        return axis == 0 ? p.x : p.y;
    };
    // The direction is fixed by the side on which the runner starts, so the loop works for rising
    // and falling coordinates. Starting exactly on the value succeeds without running a frame.
    bool up = coord() < value;
    int frames = int(maxSeconds * 60);
    for (int i = 0; i < frames; ++i) {
        float now = coord();
        if (up ? now >= value : now <= value) return true;
        // Leaving the track on the way is a failure, the same as running out of time.
        if (!RunFrame()) return false;
    }
    return false;
}
