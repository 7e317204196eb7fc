/*
 * Turns level records into JSON text and back, refuses records whose values are out of range, and
 * finds, loads, saves and sets aside the files that hold them. Text goes through the direct reader
 * first and through the JSON tree when that gives nothing; ParseLevelFile then passes either
 * result to LevelFault. Tree writing and tree reading walk the same field lists by ForEachField,
 * with one ValueToJson and one ReadValue overload per kind of value, so the two directions agree
 * on the keys. Lookups ask the resources before the data directory, and nothing is kept between
 * calls.
 */
#include "levels/LevelFileData.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "data/JsonFields.h"
#include "levels/LevelFileFields.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Storage.h"

namespace {
using namespace level_file_fields;

// Declared ahead because it and the ValueToJson overloads call each other: a record writes its
// fields, and a field may be a record or a list of records.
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
    // Starts as an array, so a level without indicators still gets its key with an empty list,
    // which RecordFromJson needs to find.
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

// Declared ahead for the same mutual recursion on the reading side, through ReadValue.
template <class R>
R RecordFromJson(const Json& j, const std::string& what);

void ReadValue(const Json& j, const char* key, const std::string&, std::string& out) { ReadJsonField(j, key, out); }
void ReadValue(const Json& j, const char* key, const std::string&, int& out) { ReadJsonField(j, key, out); }
void ReadValue(const Json& j, const char* key, const std::string&, bool& out) { ReadJsonField(j, key, out); }
void ReadValue(const Json& j, const char* key, const std::string&, float& out) { ReadJsonField(j, key, out); }
// Takes just the two vector types as nested records; a field of a new type does not compile until
// it gets a reader of its own. The key is appended to `what`, so an error inside a nested record
// tells which field it belongs to.
template <class V>
requires std::is_same_v<V, Vec3Int> || std::is_same_v<V, Vec2>
void ReadValue(const Json& j, const char* key, const std::string& what, V& out) {
    out = RecordFromJson<V>(j.at(key), what + " " + key);
}
template <class R>
void ReadValue(const Json& j, const char* key, const std::string&, std::vector<R>& out) {
    // Without a list to walk, `out` stays as it was, which is empty in the record RecordFromJson
    // has just made.
    if (const Json* list = JsonArrayField(j, key))
        for (const Json& e : *list) out.push_back(RecordFromJson<R>(e, RecordName<R>()));
}

// Every key of a level file is written by this game: one that is missing marks a damaged file.
template <class R>
R RecordFromJson(const Json& j, const std::string& what) {
    RequireJsonObject(j, what.c_str());
    // All keys are looked for before any value is read, so a missing key is reported ahead of a
    // wrong type, and the j.at(key) of the nested reader finds its key. Keys the field list does
    // not know are ignored.
    for (const Field<R>& field : Fields<R>())
        if (!j.contains(field.key)) throw std::runtime_error(std::string("key \"") + field.key + "\" is missing");
    R r;
    ForEachField(r, [&](const char* key, auto& value) { ReadValue(j, key, what, value); });
    return r;
}
}  // namespace

std::string level_file_detail::LevelFileTextViaTree(const TileMapJsonData& m) { return DumpJson(RecordToJson(m)); }

TileMapJsonData level_file_detail::ReadLevelFileText(std::string_view text, std::string_view source) {
    // Nothing from the direct reader is not yet an error: the tree reader decides whether the text
    // is a level and words the message.
    if (std::optional<TileMapJsonData> plain = level_file_detail::ParsePlainLevelText(text)) return std::move(*plain);
    return level_file_detail::ParseLevelFileViaTree(text, source);
}

TileMapJsonData ParseLevelFile(std::string_view text, std::string_view source) {
    TileMapJsonData level = level_file_detail::ReadLevelFileText(text, source);
    if (std::optional<std::string> why = LevelFault(level))
        throw std::runtime_error(std::string(source) + ": out of range: " + *why);
    return level;
}

TileMapJsonData level_file_detail::ParseLevelFileViaTree(std::string_view text, std::string_view source) {
    // Stays outside the try because it is handed the source itself; the errors of RecordFromJson
    // know only the record and key, so the source is put in front of them below.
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
    // Reading stops at the first character that is no digit, and a minus sign is accepted:
    // "level_12x" gives 13 and "level_-3" gives -2. LevelFault therefore checks the characters
    // itself. A number beyond int sets ec, and the largest int is refused because adding 1 would
    // overflow.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end == digits.data() || value == std::numeric_limits<int>::max()) return std::nullopt;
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

namespace {
bool QuarterTurn(int angle) { return angle == 0 || angle == 90 || angle == 180 || angle == 270; }
bool InGrid(long long v) { return v >= -MAX_LEVEL_CELL && v <= MAX_LEVEL_CELL; }
/// The scale of a tile kind, or 0 for a kind outside the table.
int ScaleOf(const std::string& kind) {
    if (kind == START_TILE) return START_TILE_SCALE;
    if (kind == BASE_TILE || kind == JUMP_TILE) return TRACK_TILE_SCALE;
    return 0;
}

// Gives the first fault found. The kind comes first because the expected scale depends on it: a
// BaseTile with scale 16 is refused, a start tile with 16 passes. Either value of `jump` is
// accepted.
std::optional<std::string> TileFault(const TileJsonData& tile) {
    const int scale = ScaleOf(tile.tileType);
    if (scale == 0) return "the tile kind \"" + tile.tileType + "\" is not known";
    if (tile.scale != scale)
        return Format("scale {0} is not the scale of a {1} ({2})", tile.scale, tile.tileType, scale);
    if (tile.blank != (tile.tileType == JUMP_TILE))
        return Format("blank is {0} on a {1} (true exactly on a {2})", tile.blank ? "true" : "false", tile.tileType,
                      JUMP_TILE);
    const Vec3Int& p = tile.position;
    if (!InGrid(p.x) || !InGrid(p.y) || p.z != 0)
        return Format("cell ({0}, {1}, {2}) is outside the level's grid (x and y within +-{3}, z 0)", p.x, p.y, p.z,
                      MAX_LEVEL_CELL);
    if (!QuarterTurn(tile.angle))
        return Format("angle {0} is not a whole quarter turn (0, 90, 180 or 270)", tile.angle);
    return std::nullopt;
}

std::optional<std::string> ActionFault(const ActionJsonData& action) {
    if (!QuarterTurn(action.angle))
        return Format("angle {0} is not a whole quarter turn (0, 90, 180 or 270)", action.angle);
    // Checked as floats, before any conversion (1e30 has no int).
    auto whole = [](float v) { return std::isfinite(v) && std::fabs(v) <= MAX_LEVEL_CELL && v == std::floor(v); };
    // NaN and the infinities fail isfinite, 3.5 fails because its floor is 3, and -2 passes.
    if (!whole(action.position.x) || !whole(action.position.y))
        return Format("position ({0}, {1}) is not a whole cell within +-{2}", action.position.x, action.position.y,
                      MAX_LEVEL_CELL);
    return std::nullopt;
}
}  // namespace

std::optional<std::string> LevelFault(const TileMapJsonData& level) {
    const std::string prefix = "level_";
    // The prefix is tested first, since LevelLabelNumber looks only for the first "_" and would
    // take a number after any other word.
    std::optional<int> label = level.name.compare(0, prefix.size(), prefix) == 0 && level.name.size() > prefix.size()
        ? LevelLabelNumber(level.name)
        : std::nullopt;
    bool digits = label.has_value();
    for (size_t i = prefix.size(); digits && i < level.name.size(); ++i)
        if (level.name[i] < '0' || level.name[i] > '9') digits = false;
    // Ten digits are as many as the largest int has, so longer runs of leading zeros are refused
    // too: "level_007" passes, "level_00000000012" does not.
    if (!digits || level.name.size() > prefix.size() + 10)
        return "its name \"" + level.name + "\" does not end in a number (\"level_\" and a file number)";
    const auto& tiles = level.listTileJsonData;
    // Must come before tiles.front(), which is undefined on an empty list.
    if (tiles.empty()) return std::string("its tile list is empty");
    if (tiles.size() > MAX_LEVEL_TILES) return Format("it has {0} tiles, more than {1}", tiles.size(), MAX_LEVEL_TILES);
    if (tiles.front().tileType != START_TILE)
        return Format("its first tile is a {0}, not the start tile {1}", tiles.front().tileType, START_TILE);
    // Tiles, like the indicators below, are counted from 0 in the message, and the first faulty
    // one ends the check.
    for (size_t i = 0; i < tiles.size(); ++i)
        if (std::optional<std::string> why = TileFault(tiles[i])) return Format("tile {0}: {1}", i, *why);
    const auto& actions = level.listActionJsonData;
    if (actions.empty()) return std::string("it has no moves (no indicators)");
    if (actions.size() > MAX_LEVEL_ACTIONS)
        return Format("it has {0} indicators, more than {1}", actions.size(), MAX_LEVEL_ACTIONS);
    for (size_t i = 0; i < actions.size(); ++i)
        if (std::optional<std::string> why = ActionFault(actions[i])) return Format("indicator {0}: {1}", i, *why);
    return std::nullopt;
}

// Earlier set-aside files are kept: with .corrupt-1 and .corrupt-2 present, the file becomes
// .corrupt-3. The name returned is relative to the data directory, as GeneratedLevelPath gives it.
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

// Looks only for the file and does not parse it, so a damaged one counts as existing.
bool LevelFileExists(int worldId, int fileNumber) {
    return Resources::Exists(ShippedLevelPath(worldId, fileNumber), {".json", ".txt", ""}) ||
        Storage::Exists(GeneratedLevelPath(worldId, fileNumber));
}

std::optional<TileMapJsonData> LoadLevelFile(int worldId, int fileNumber) {
    // A shipped text that does not parse throws from here; the generated file is not tried in its
    // place.
    if (auto shipped = Resources::LoadText(ShippedLevelPath(worldId, fileNumber)))
        return ParseLevelFile(*shipped, ShippedLevelPath(worldId, fileNumber));
    std::string generated = GeneratedLevelPath(worldId, fileNumber);
    if (auto text = Storage::ReadText(generated)) return ParseLevelFile(*text, Storage::PathOf(generated));
    return std::nullopt;
}

// The file name comes from level.name, so that name must carry the file number for the lookups to
// find it: "level_7" in world 2 lands at GeneratedLevelPath(2, 7). Values are written as given;
// their ranges are judged when the file is read back.
void SaveLevelFile(int worldId, const TileMapJsonData& level) {
    Storage::CreateFolders(WorldFolderPath(worldId));
    Storage::WriteText(WorldFolderPath(worldId) + level.name + ".json", LevelFileText(level));
}
