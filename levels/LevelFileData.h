#pragma once
// Level files: one JSON document per level of a world, holding its name, the tiles of its track
// in the order the track runs, and the indicators (moves) on it.
//
// Files are addressed by world id and file number. The level the player sees as number L is played
// from file L - 1, with file L attached after it. Readers look among the shipped resources first
// ("Kits/Levels/world_<id>/json/level_<n>") and only then in the per-user data directory, where the
// generator writes the same path with ".json"; a shipped file hides a generated one.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Math.h"

/// Tile kind names, as the tile map manager's table knows them.
inline constexpr const char* START_TILE = "cirle_big_2";
inline constexpr const char* BASE_TILE = "BaseTile";
inline constexpr const char* JUMP_TILE = "JumpTile";
/// The start tile's size factor (16 cells wide); every other tile is 4.
inline constexpr int START_TILE_SCALE = 16;
/// The size factor of an ordinary tile and of a gap cell.
inline constexpr int TRACK_TILE_SCALE = 4;

/// The range of a level file's values. A tile's cell and an indicator's position lie within
/// ±MAX_LEVEL_CELL on x and y (z is 0), so that every sum the game makes of them (steps, the
/// attachment of the next level, rotations of the tile pass) stays far inside the int range.
inline constexpr int MAX_LEVEL_CELL = 1 << 20;
/// The most tiles and indicators one level file may hold (a generated level has a few hundred).
inline constexpr size_t MAX_LEVEL_TILES = 4096;
inline constexpr size_t MAX_LEVEL_ACTIONS = 4096;

/// One tile of a level's track.
class TileJsonData {
public:
    std::string tileType;
    Vec3Int position;    ///< cell of the level's own grid; z is 0
    int scale = 4;       ///< 16 for the start tile, 4 for the others
    int angle = 0;       ///< heading on this tile, degrees: 0, 90, 180 or 270
    bool blank = false;  ///< a gap cell ("JumpTile")
    bool jump = false;   ///< a take-off tile

    TileJsonData() = default;
    TileJsonData(std::string tileType, Vec3Int position, int scale, int angle, bool blank, bool jump)
        : tileType(std::move(tileType)), position(position), scale(scale), angle(angle), blank(blank), jump(jump) {}
    bool operator==(const TileJsonData&) const = default;
};

/// One indicator: the move a tap makes there.
class ActionJsonData {
public:
    int angle = 0;      ///< the heading the move sets
    bool jump = false;  ///< a jump (heading unchanged) rather than a turn
    Vec2 position;      ///< in tile map units (cell coordinates); whole numbers

    ActionJsonData() = default;
    ActionJsonData(int angle, bool jump, Vec2 position) : angle(angle), jump(jump), position(position) {}
    bool operator==(const ActionJsonData&) const = default;
};

/// One level file.
class TileMapJsonData {
public:
    std::string name;  ///< "level_" + file number
    std::vector<TileJsonData> listTileJsonData;
    std::vector<ActionJsonData> listActionJsonData;

    TileMapJsonData() = default;
    TileMapJsonData(std::string name, std::vector<TileJsonData> tiles, std::vector<ActionJsonData> actions)
        : name(std::move(name)), listTileJsonData(std::move(tiles)), listActionJsonData(std::move(actions)) {}
    bool operator==(const TileMapJsonData&) const = default;
};

/// The compact text of a level file, written straight into the string (no JSON tree): byte for
/// byte what the JSON library makes of the level's tree (LevelFileTextViaTree).
std::string LevelFileText(const TileMapJsonData& m);
/// Parses a level file's text and checks that it is a level the game can play: every error is a
/// std::runtime_error whose text starts with `source` and says what is wrong. The document must
/// parse; every key must be there (a missing one marks a damaged file); a value of the wrong
/// type is an error naming the key; and every value must be in its range (LevelFault): a file
/// outside it is damaged just as one that does not parse.
TileMapJsonData ParseLevelFile(std::string_view text, std::string_view source);

namespace level_file_detail {
/// ParseLevelFile without the ranges: the document as the format reads it. A plain level document
/// is read straight from the text; anything else goes through the JSON library, which gives the
/// same level or the error.
TileMapJsonData ReadLevelFileText(std::string_view text, std::string_view source);
/// The text through the JSON library's tree: what LevelFileText must match.
std::string LevelFileTextViaTree(const TileMapJsonData& m);
/// The level through the JSON library's tree: what the direct reader must match.
TileMapJsonData ParseLevelFileViaTree(std::string_view text, std::string_view source);
/// The direct reader. Reads a plain level document: an object of the level file's own keys, each
/// at most once, in any order, with JSON white space anywhere; strings of printable ASCII without
/// escapes; integers of at most 9 digits where an integer belongs; positions as numbers within
/// the float range. Gives nothing for any other text (broken, unusual or not a level), which the
/// JSON library then reads or refuses.
std::optional<TileMapJsonData> ParsePlainLevelText(std::string_view text);
}  // namespace level_file_detail

// --- naming and numbering ---

/// "level_" + n.
std::string LevelFileName(int fileNumber);
/// "Kits/Levels/world_<id>/json/": a world's folder, among the resources and in the data directory.
std::string WorldFolderPath(int worldId);
/// The shipped resource path of file n, without extension.
std::string ShippedLevelPath(int worldId, int fileNumber);
/// The generated file's path relative to the data directory, with ".json".
std::string GeneratedLevelPath(int worldId, int fileNumber);
/// The file a level is played from: level L (counting from 1) is file L - 1.
inline int LevelFileNumber(int level) { return level - 1; }
/// The number on a level's label: the digits after the first "_" of its name, plus 1
/// ("level_12" -> 13). Nothing when the name has no number there.
std::optional<int> LevelLabelNumber(std::string_view name);

// --- lookup ---

/// The text of file n of a world: the shipped resource when there is one, else the generated file;
/// nothing when neither exists. Throws StorageError when the generated file cannot be read.
std::optional<std::string> LoadLevelText(int worldId, int fileNumber);
/// A level file's text and where it came from.
struct LevelSource {
    std::string text;
    bool shipped = false;  ///< among the read-only resources (else made on this device)
    std::string path;      ///< for messages: the resource path or the file's full path
};
/// As LoadLevelText, telling where the text came from.
std::optional<LevelSource> FindLevelFile(int worldId, int fileNumber);
/// Why a parsed level cannot be played, or nothing when it can. The ranges: a name "level_" and a
/// file number; 1 ... MAX_LEVEL_TILES tiles, the first the start tile; each tile of a known kind,
/// at that kind's scale (16 for the start tile, 4 for the others), blank exactly when it is a gap
/// cell, its cell within ±MAX_LEVEL_CELL with z 0, its heading a whole quarter turn (0, 90, 180
/// or 270); 1 ... MAX_LEVEL_ACTIONS indicators (a level needs at least one move), each with a
/// heading of a whole quarter turn at a whole cell within ±MAX_LEVEL_CELL.
std::optional<std::string> LevelFault(const TileMapJsonData& level);
/// Moves a damaged generated file aside, to the first free "<name>.json.corrupt-N" beside it, so
/// that it is made again as a missing one would be; gives the new name.
std::string SetAsideLevelFile(int worldId, int fileNumber);
/// True when file n of a world exists, shipped or generated.
bool LevelFileExists(int worldId, int fileNumber);
/// File n of a world, parsed; nothing when it does not exist. Throws when it does not parse.
std::optional<TileMapJsonData> LoadLevelFile(int worldId, int fileNumber);
/// Writes a generated level into the data directory as its world folder + name + ".json",
/// creating the folders; an existing file of that name is replaced (atomically).
void SaveLevelFile(int worldId, const TileMapJsonData& level);
