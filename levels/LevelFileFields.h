#pragma once
// The level file's fields, listed once, in the order of their keys in the written text. Writing
// (the text and the JSON tree), both readers and the check for missing keys all walk these
// tables, so a field is added or renamed here and nowhere else.
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "levels/LevelFileData.h"

namespace level_file_fields {

template <class R>
struct Field {
    const char* key;
    std::variant<std::string R::*, int R::*, bool R::*, float R::*, Vec3Int R::*, Vec2 R::*,
                 std::vector<TileJsonData> R::*, std::vector<ActionJsonData> R::*>
        member;
};

// A tile's cell: whole numbers.
inline constexpr Field<Vec3Int> CELL_FIELDS[] = {{"x", &Vec3Int::x}, {"y", &Vec3Int::y}, {"z", &Vec3Int::z}};
// An indicator's position: floats, written as doubles ("8.0").
inline constexpr Field<Vec2> POINT_FIELDS[] = {{"x", &Vec2::x}, {"y", &Vec2::y}};

inline constexpr Field<TileJsonData> TILE_FIELDS[] = {
    {"tileType", &TileJsonData::tileType}, {"position", &TileJsonData::position}, {"scale", &TileJsonData::scale},
    {"angle", &TileJsonData::angle},       {"blank", &TileJsonData::blank},       {"jump", &TileJsonData::jump},
};

inline constexpr Field<ActionJsonData> ACTION_FIELDS[] = {
    {"angle", &ActionJsonData::angle},
    {"jump", &ActionJsonData::jump},
    {"position", &ActionJsonData::position},
};

inline constexpr Field<TileMapJsonData> LEVEL_FIELDS[] = {
    {"name", &TileMapJsonData::name},
    {"listTileJsonData", &TileMapJsonData::listTileJsonData},
    {"listActionJsonData", &TileMapJsonData::listActionJsonData},
};

inline std::span<const Field<Vec3Int>> FieldsOf(const Vec3Int*) { return CELL_FIELDS; }
inline std::span<const Field<Vec2>> FieldsOf(const Vec2*) { return POINT_FIELDS; }
inline std::span<const Field<TileJsonData>> FieldsOf(const TileJsonData*) { return TILE_FIELDS; }
inline std::span<const Field<ActionJsonData>> FieldsOf(const ActionJsonData*) { return ACTION_FIELDS; }
inline std::span<const Field<TileMapJsonData>> FieldsOf(const TileMapJsonData*) { return LEVEL_FIELDS; }

/// What a record is called in errors; a nested one (a position) is named by its holder and key.
inline const char* NameOf(const TileJsonData*) { return "tile"; }
inline const char* NameOf(const ActionJsonData*) { return "action"; }
inline const char* NameOf(const TileMapJsonData*) { return "level file"; }
template <class R>
const char* RecordName() {
    return NameOf(static_cast<const R*>(nullptr));
}

template <class R>
inline std::span<const Field<R>> Fields() {
    return FieldsOf(static_cast<const R*>(nullptr));
}

/// Calls f(key, field) for each field of `r`, in key order.
template <class R, class F>
void ForEachField(R& r, F&& f) {
    using Plain = std::remove_const_t<R>;
    for (const Field<Plain>& field : Fields<Plain>())
        std::visit([&](auto member) { f(field.key, r.*member); }, field.member);
}

}  // namespace level_file_fields
