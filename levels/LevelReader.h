#pragma once
// The one reader of level files: file n of a world, the shipped resource first and only then the
// file the generator wrote into the data directory, checked before anyone plays it. It gives the
// level, or what is wrong and where.
#include <optional>
#include <string>
#include <string_view>

#include "levels/LevelFileData.h"

struct LevelRead {
    enum class Fault {
        None,
        Missing,     ///< neither shipped nor in the data directory
        Unreadable,  ///< the data directory's entry cannot be read (an I/O error, a folder in its place)
        Damaged,     ///< it does not parse, a value is out of range, or it is not a playable level
        Unwinnable,  ///< in range, but the perfect player's walk cannot win it
    };
    std::optional<TileMapJsonData> level;
    Fault fault = Fault::None;
    bool shipped = false;  ///< the text came from the read-only resources
    std::string path;      ///< the resource path or the file's full path, for messages
    std::string why;       ///< the fault, for messages
    explicit operator bool() const { return level.has_value(); }
};

/// How often the check ahead hands a generated file's read to the storage thread (one try a
/// frame; each read is itself tried again by the storage) before the file counts as unreadable.
inline constexpr int LEVEL_READ_TRIES = 3;

/// Reads and checks file `fileNumber` of world `worldId`. With `walk`, a generated level is also
/// walked (shipped levels are walked by their own test when they are made).
LevelRead ReadLevelFile(int worldId, int fileNumber, bool walk);
/// The checks of ReadLevelFile on a text already read from `path`.
LevelRead CheckLevelText(std::string_view text, int fileNumber, bool shipped, std::string path, bool walk);
/// A short name of a fault for log lines ("damaged", "unreadable", ...).
const char* LevelFaultName(LevelRead::Fault fault);
