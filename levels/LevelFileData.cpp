/*
 * Converts levels between their in-memory form and JSON text, and finds, checks and stores the
 * files that hold them. The ToJson functions and their FromJson counterparts mirror each other key
 * by key. Lookups ask Resources before Storage, while writes and renames touch Storage only.
 * Parsing and LevelFault are separate steps: text can parse and still not be a playable level, so
 * a caller that goes on to build a map needs both.
 */
#include "levels/LevelFileData.h"

#include <charconv>
#include <stdexcept>

#include "data/JsonFields.h"
#include "platform/core/Resources.h"
#include "platform/core/Storage.h"

Json ToJson(const TileJsonData& t) {
    Json j = Json::object();
    j["tileType"] = t.tileType;
    Json pos = Json::object();
    pos["x"] = t.position.x;
    pos["y"] = t.position.y;
    pos["z"] = t.position.z;
    j["position"] = std::move(pos);
    j["scale"] = t.scale;
    j["angle"] = t.angle;
    j["blank"] = t.blank;
    j["jump"] = t.jump;
    return j;
}

Json ToJson(const ActionJsonData& a) {
    Json j = Json::object();
    j["angle"] = a.angle;
    j["jump"] = a.jump;
    Json pos = Json::object();
    // Written as floating point numbers (8 is 8.0), as the position is a float vector.
    pos["x"] = double(a.position.x);
    pos["y"] = double(a.position.y);
    j["position"] = std::move(pos);
    return j;
}

Json ToJson(const TileMapJsonData& m) {
    Json j = Json::object();
    j["name"] = m.name;
    Json tiles = Json::array();
    // The order is part of the data: the map builder takes the start heading from the first tile
    // and the end point from the last.
    for (const auto& t : m.listTileJsonData) tiles.push_back(ToJson(t));
    j["listTileJsonData"] = std::move(tiles);
    Json actions = Json::array();
    for (const auto& a : m.listActionJsonData) actions.push_back(ToJson(a));
    j["listActionJsonData"] = std::move(actions);
    return j;
}

namespace {
/// Every key of a level file is written by this game: one that is missing marks a damaged file.
void RequireKeys(const Json& j, std::initializer_list<const char*> keys) {
    // Checks presence only and stops at the first gap; types are left to the field readers, and
    // extra keys pass. A tile without scale is thus refused, not read with its default of 4.
    for (const char* key : keys)
        if (!j.contains(key)) throw std::runtime_error(std::string("key \"") + key + "\" is missing");
}
}  // namespace

TileJsonData TileJsonDataFromJson(const Json& j) {
    RequireJsonObject(j, "tile");
    RequireKeys(j, {"tileType", "position", "scale", "angle", "blank", "jump"});
    TileJsonData t;
    ReadJsonField(j, "tileType", t.tileType);
    if (auto it = j.find("position"); it != j.end()) {
        const Json& p = RequireJsonObject(*it, "tile position");
        RequireKeys(p, {"x", "y", "z"});
        ReadJsonField(p, "x", t.position.x);
        ReadJsonField(p, "y", t.position.y);
        ReadJsonField(p, "z", t.position.z);
    }
    ReadJsonField(j, "scale", t.scale);
    ReadJsonField(j, "angle", t.angle);
    ReadJsonField(j, "blank", t.blank);
    ReadJsonField(j, "jump", t.jump);
    return t;
}

ActionJsonData ActionJsonDataFromJson(const Json& j) {
    RequireJsonObject(j, "action");
    RequireKeys(j, {"angle", "jump", "position"});
    ActionJsonData a;
    ReadJsonField(j, "angle", a.angle);
    ReadJsonField(j, "jump", a.jump);
    if (auto it = j.find("position"); it != j.end()) {
        const Json& p = RequireJsonObject(*it, "action position");
        RequireKeys(p, {"x", "y"});
        ReadJsonField(p, "x", a.position.x);
        ReadJsonField(p, "y", a.position.y);
    }
    return a;
}

TileMapJsonData TileMapJsonDataFromJson(const Json& j) {
    RequireJsonObject(j, "level file");
    RequireKeys(j, {"name", "listTileJsonData", "listActionJsonData"});
    TileMapJsonData m;
    ReadJsonField(j, "name", m.name);
    // One bad tile or action throws and so rejects the whole level; no partial one comes back.
    if (const Json* tiles = JsonArrayField(j, "listTileJsonData"))
        for (const Json& t : *tiles) m.listTileJsonData.push_back(TileJsonDataFromJson(t));
    if (const Json* actions = JsonArrayField(j, "listActionJsonData"))
        for (const Json& a : *actions) m.listActionJsonData.push_back(ActionJsonDataFromJson(a));
    return m;
}

std::string level_file_detail::LevelFileTextViaTree(const TileMapJsonData& m) { return DumpJson(ToJson(m)); }

TileMapJsonData ParseLevelFile(std::string_view text, std::string_view source) {
    // An empty result is no verdict on the text. Broken input is therefore read a second time, and
    // the error message comes from the tree reader.
    if (std::optional<TileMapJsonData> plain = level_file_detail::ParsePlainLevelText(text)) return std::move(*plain);
    return level_file_detail::ParseLevelFileViaTree(text, source);
}

TileMapJsonData level_file_detail::ParseLevelFileViaTree(std::string_view text, std::string_view source) {
    Json j = ParseJson(text, source);
    // ParseJson gets the source name itself; the field readers do not know it, so their errors get
    // it as a prefix here.
    try {
        return TileMapJsonDataFromJson(j);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string(source) + ": " + e.what());
    }
}

std::string LevelFileName(int fileNumber) { return "level_" + std::to_string(fileNumber); }

std::string WorldFolderPath(int worldId) { return "Kits/Levels/world_" + std::to_string(worldId) + "/json/"; }

std::string ShippedLevelPath(int worldId, int fileNumber) { return WorldFolderPath(worldId) + LevelFileName(fileNumber); }

// World 3, file 12 gives Kits/Levels/world_3/json/level_12.json.
std::string GeneratedLevelPath(int worldId, int fileNumber) { return ShippedLevelPath(worldId, fileNumber) + ".json"; }

std::optional<int> LevelLabelNumber(std::string_view name) {
    size_t us = name.find('_');
    if (us == std::string_view::npos) return std::nullopt;
    std::string_view digits = name.substr(us + 1);
    int value = 0;
    // Reads digits up to the first other character, so level_12b also gives 13. level_finish has
    // none and gives nothing, as does a number too large for int. LevelFault is stricter about the
    // same name.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end == digits.data()) return std::nullopt;
    return value + 1;
}

std::optional<std::string> LoadLevelText(int worldId, int fileNumber) {
    if (auto shipped = Resources::LoadText(ShippedLevelPath(worldId, fileNumber))) return shipped;
    return Storage::ReadText(GeneratedLevelPath(worldId, fileNumber));
}

std::optional<LevelSource> FindLevelFile(int worldId, int fileNumber) {
    if (auto shipped = Resources::LoadText(ShippedLevelPath(worldId, fileNumber)))
        return LevelSource{std::move(*shipped), true, ShippedLevelPath(worldId, fileNumber)};
    const std::string generated = GeneratedLevelPath(worldId, fileNumber);
    if (auto text = Storage::ReadText(generated)) return LevelSource{std::move(*text), false, Storage::PathOf(generated)};
    return std::nullopt;
}

std::optional<std::string> LevelFault(const TileMapJsonData& level) {
    if (level.listTileJsonData.empty()) return std::string("its tile list is empty");
    for (const TileJsonData& tile : level.listTileJsonData)
        if (tile.tileType != START_TILE && tile.tileType != BASE_TILE && tile.tileType != JUMP_TILE)
            return "the tile kind \"" + tile.tileType + "\" is not known";
    size_t us = level.name.find('_');
    // Without an underscore us + 1 wraps round to 0, which does no harm because numbered is false
    // and the loop is skipped. level_12 passes; level_ and level_1_2 do not.
    bool numbered = us != std::string::npos && us + 1 < level.name.size();
    for (size_t i = us + 1; numbered && i < level.name.size(); ++i)
        if (level.name[i] < '0' || level.name[i] > '9') numbered = false;
    if (!numbered) return "its name \"" + level.name + "\" does not end in a number";
    return std::nullopt;
}

std::string SetAsideLevelFile(int worldId, int fileNumber) {
    const std::string generated = GeneratedLevelPath(worldId, fileNumber);
    // Earlier damaged copies are kept: with .corrupt-1 taken, the file becomes .corrupt-2. Only
    // the generated path is renamed, and an error from Storage passes to the caller.
    for (int n = 1;; ++n) {
        std::string aside = generated + ".corrupt-" + std::to_string(n);
        if (!Storage::Exists(aside)) {
            Storage::Rename(generated, aside);
            return aside;
        }
    }
}

bool LevelFileExists(int worldId, int fileNumber) {
    // Looks without reading, so a damaged file counts as existing. The resource path has no
    // extension, hence the list of endings to try.
    return Resources::Exists(ShippedLevelPath(worldId, fileNumber), {".json", ".txt", ""}) ||
           Storage::Exists(GeneratedLevelPath(worldId, fileNumber));
}

std::optional<TileMapJsonData> LoadLevelFile(int worldId, int fileNumber) {
    // Parses but does not call LevelFault, so a level with an empty tile list can come back from
    // here.
    if (auto shipped = Resources::LoadText(ShippedLevelPath(worldId, fileNumber)))
        return ParseLevelFile(*shipped, ShippedLevelPath(worldId, fileNumber));
    std::string generated = GeneratedLevelPath(worldId, fileNumber);
    if (auto text = Storage::ReadText(generated)) return ParseLevelFile(*text, Storage::PathOf(generated));
    return std::nullopt;
}

void SaveLevelFile(int worldId, const TileMapJsonData& level) {
    Storage::CreateFolders(WorldFolderPath(worldId));
    // The file name comes from level.name, not from a number: it has to equal LevelFileName(n), or
    // the lookups for file n will not find it.
    Storage::WriteText(WorldFolderPath(worldId) + level.name + ".json", LevelFileText(level));
}
