// The level file loader over any bytes: parsing either gives a level or throws an error naming the
// file, the direct reader agreeing with the JSON library wherever it reads at all; a level that
// parses writes back (the direct writer making the library's own text) to text that parses to the
// same level, and it is built into a tile map with its start point, end point and indicators (or
// refused with an error) without a crash; the built level then takes one physics step, and the
// perfect player's walk gives its verdict, which holds only for a level that is fit to play. The
// scene is the level side of the play scene as the play scene builds it, made once.
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fuzz/FuzzOne.h"
#include "levels/LevelController.h"
#include "levels/LevelFileData.h"
#include "levels/LevelWalk.h"
#include "levels/TilemapManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/TilemapCollider2D.h"
#include "platform/render/Tilemap.h"
#include "scenes/LevelTemplates.h"

#ifndef SWITCHBACK_RESOURCES_DIR
#define SWITCHBACK_RESOURCES_DIR "resources"
#endif

namespace {
LevelController& Controller() {
    static LevelController* controller = [] {
        Log::SetStderr(false);
        Log::SetCapture(false);
        Engine::Reset();
        Physics2D::Install();
        Resources::SetRoot(SWITCHBACK_RESOURCES_DIR);
        SceneManager::ClearRegistry();
        SceneManager::Register("Fuzz", [](Scene&) {});
        SceneManager::LoadScene(0);
        Engine::Frame(0);
        LevelController* c = scenes::MakeLevelSide().controller;
        // Unload the scene before the physics world's own static goes at exit.
        std::atexit([] { Engine::Reset(); });
        return c;
    }();
    return *controller;
}
}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    LevelController& controller = Controller();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // The direct reader takes only documents the JSON library reads the same way.
    if (std::optional<TileMapJsonData> direct = level_file_detail::ParsePlainLevelText(text)) {
        std::optional<TileMapJsonData> library;
        try {
            library = level_file_detail::ParseLevelFileViaTree(text, "fuzz/level_0");
        } catch (const std::exception&) {}
        FuzzCheck(library.has_value(), "a document the direct reader takes is one the library takes");
        FuzzCheck(*library == *direct, "the direct reader and the library read the same level");
    }
    TileMapJsonData level;
    try {
        level = ParseLevelFile(text, "fuzz/level_0");
    } catch (const std::exception& e) {
        FuzzCheck(dynamic_cast<const std::runtime_error*>(&e) != nullptr, "a parse error is a runtime error");
        FuzzCheck(std::string_view(e.what()).find("fuzz/level_0") != std::string_view::npos,
                  "a parse error names the file");
        return 0;
    }
    FuzzCheck(LevelFileText(level) == level_file_detail::LevelFileTextViaTree(level),
              "the direct writer makes the library's text");
    FuzzCheck(ParseLevelFile(LevelFileText(level), "again") == level, "a parsed level round-trips through its text");

    GameObject* map = nullptr;
    try {
        map = controller.CreateTileMapFromJsonData(level);
    } catch (const std::runtime_error&) {
        return 0;  // no tiles, or a tile kind the game does not know: refused with a message
    }
    FuzzCheck(map->Find("SpawnPos") && map->Find("LastPos") && map->Find("Actions"),
              "a built level has its three parts");
    // One physics step, and the on-track test at the start point, as the first running frame has.
    Physics2D::Step();
    const Vec3 start = map->Find("SpawnPos")->Position();
    LevelController::CheckPlayerOutsideLevel(map->GetComponent<TilemapCollider2D>(), start + Vec3(0, 1, 0),
                                             start - Vec3(0, 1, 0));
    LevelWalkResult walk = WalkLevel(level);
    FuzzCheck(walk.winnable != !walk.reason.empty(), "the walk wins, or says why not");
    if (walk) FuzzCheck(!LevelFault(level), "a level the walk wins is a level");
    GameObject::Destroy(map);
    Engine::Frame(0);
    return 0;
}
