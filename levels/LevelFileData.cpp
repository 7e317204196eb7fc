#include "levels/LevelFileData.h"

#include <charconv>
#include <stdexcept>

#include "data/JsonFields.h"
#include "levels/LevelFileFields.h"
#include "platform/core/Resources.h"
#include "platform/core/Storage.h"

namespace {
using namespace level_file_fields;

template <class R>
Json RecordToJson(const R& r);

Json ValueToJson(const std::string& v) { return v; }
Json ValueToJson(int v) { return v; }
Json ValueToJson(bool v) { return v; }
Json ValueToJson(float v) { return double(v); }  // a position is a float vector: 8 is 8.0
Json ValueToJson(const Vec3Int& v) { return RecordToJson(v); }
Json ValueToJson(const Vec2& v) { return RecordToJson(v); }
template <class R>
Json ValueToJson(const std::vector<R>& list) {
    Json j = Json::array();
    for (const R& r : list) j.push_back(RecordToJson(r));
    return j;
}

template <class R>
Json RecordToJson(const R& r) {
    Json j = Json::object();
    ForEachField(r, [&](const char* key, const auto& value) { j[key] = ValueToJson(value); });
    return j;
}

template <class R>
R RecordFromJson(const Json& j, const std::string& what);

void ReadValue(const Json& j, const char* key, const std::string&, std::string& out) { ReadJsonField(j, key, out); }
void ReadValue(const Json& j, const char* key, const std::string&, int& out) { ReadJsonField(j, key, out); }
void ReadValue(const Json& j, const char* key, const std::string&, bool& out) { ReadJsonField(j, key, out); }
void ReadValue(const Json& j, const char* key, const std::string&, float& out) { ReadJsonField(j, key, out); }
template <class V>
requires std::is_same_v<V, Vec3Int> || std::is_same_v<V, Vec2>
void ReadValue(const Json& j, const char* key, const std::string& what, V& out) {
    out = RecordFromJson<V>(j.at(key), what + " " + key);
}
template <class R>
void ReadValue(const Json& j, const char* key, const std::string&, std::vector<R>& out) {
    if (const Json* list = JsonArrayField(j, key))
        for (const Json& e : *list) out.push_back(RecordFromJson<R>(e, RecordName<R>()));
}

// Every key of a level file is written by this game: one that is missing marks a damaged file.
template <class R>
R RecordFromJson(const Json& j, const std::string& what) {
    RequireJsonObject(j, what.c_str());
    for (const Field<R>& field : Fields<R>())
        if (!j.contains(field.key)) throw std::runtime_error(std::string("key \"") + field.key + "\" is missing");
    R r;
    ForEachField(r, [&](const char* key, auto& value) { ReadValue(j, key, what, value); });
    return r;
}
}  // namespace

std::string level_file_detail::LevelFileTextViaTree(const TileMapJsonData& m) { return DumpJson(RecordToJson(m)); }

TileMapJsonData ParseLevelFile(std::string_view text, std::string_view source) {
    if (std::optional<TileMapJsonData> plain = level_file_detail::ParsePlainLevelText(text)) return std::move(*plain);
    return level_file_detail::ParseLevelFileViaTree(text, source);
}

TileMapJsonData level_file_detail::ParseLevelFileViaTree(std::string_view text, std::string_view source) {
    Json j = ParseJson(text, source);
    try {
        return RecordFromJson<TileMapJsonData>(j, RecordName<TileMapJsonData>());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string(source) + ": " + e.what());
    }
}

std::string LevelFileName(int fileNumber) { return "level_" + std::to_string(fileNumber); }

std::string WorldFolderPath(int worldId) { return "Kits/Levels/world_" + std::to_string(worldId) + "/json/"; }

std::string ShippedLevelPath(int worldId, int fileNumber) {
    return WorldFolderPath(worldId) + LevelFileName(fileNumber);
}

std::string GeneratedLevelPath(int worldId, int fileNumber) { return ShippedLevelPath(worldId, fileNumber) + ".json"; }

std::optional<int> LevelLabelNumber(std::string_view name) {
    size_t us = name.find('_');
    if (us == std::string_view::npos) return std::nullopt;
    std::string_view digits = name.substr(us + 1);
    int value = 0;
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
    if (auto text = Storage::ReadText(generated))
        return LevelSource{std::move(*text), false, Storage::PathOf(generated)};
    return std::nullopt;
}

std::optional<std::string> LevelFault(const TileMapJsonData& level) {
    if (level.listTileJsonData.empty()) return std::string("its tile list is empty");
    for (const TileJsonData& tile : level.listTileJsonData)
        if (tile.tileType != START_TILE && tile.tileType != BASE_TILE && tile.tileType != JUMP_TILE)
            return "the tile kind \"" + tile.tileType + "\" is not known";
    size_t us = level.name.find('_');
    bool numbered = us != std::string::npos && us + 1 < level.name.size();
    for (size_t i = us + 1; numbered && i < level.name.size(); ++i)
        if (level.name[i] < '0' || level.name[i] > '9') numbered = false;
    if (!numbered) return "its name \"" + level.name + "\" does not end in a number";
    return std::nullopt;
}

std::string SetAsideLevelFile(int worldId, int fileNumber) {
    const std::string generated = GeneratedLevelPath(worldId, fileNumber);
    for (int n = 1;; ++n) {
        std::string aside = generated + ".corrupt-" + std::to_string(n);
        if (!Storage::Exists(aside)) {
            Storage::Rename(generated, aside);
            return aside;
        }
    }
}

bool LevelFileExists(int worldId, int fileNumber) {
    return Resources::Exists(ShippedLevelPath(worldId, fileNumber), {".json", ".txt", ""}) ||
        Storage::Exists(GeneratedLevelPath(worldId, fileNumber));
}

std::optional<TileMapJsonData> LoadLevelFile(int worldId, int fileNumber) {
    if (auto shipped = Resources::LoadText(ShippedLevelPath(worldId, fileNumber)))
        return ParseLevelFile(*shipped, ShippedLevelPath(worldId, fileNumber));
    std::string generated = GeneratedLevelPath(worldId, fileNumber);
    if (auto text = Storage::ReadText(generated)) return ParseLevelFile(*text, Storage::PathOf(generated));
    return std::nullopt;
}

void SaveLevelFile(int worldId, const TileMapJsonData& level) {
    Storage::CreateFolders(WorldFolderPath(worldId));
    Storage::WriteText(WorldFolderPath(worldId) + level.name + ".json", LevelFileText(level));
}
