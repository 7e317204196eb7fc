/*
 * Finds a level's file, shipped or generated, and checks it before handing it over. ReadLevelFile
 * gets the text and passes it to CheckLevelText, which parses it, compares its name and may walk
 * the track. The first failed step ends the read with a fault and a reason in the returned
 * LevelRead, so callers need not catch storage or parse errors.
 */
#include "levels/LevelReader.h"

#include <stdexcept>

#include "levels/LevelWalk.h"
#include "platform/core/Resources.h"
#include "platform/core/Storage.h"

namespace {
// Takes the read by value so that the path and shipped flag found so far stay in the failed
// result.
LevelRead Fail(LevelRead read, LevelRead::Fault fault, std::string why) {
    read.fault = fault;
    read.why = std::move(why);
    return read;
}
}  // namespace

const char* LevelFaultName(LevelRead::Fault fault) {
    switch (fault) {
        case LevelRead::Fault::None: return "fine";
        case LevelRead::Fault::Missing: return "missing";
        case LevelRead::Fault::Unreadable: return "unreadable";
        case LevelRead::Fault::Damaged: return "damaged";
        case LevelRead::Fault::Unwinnable: return "not winnable";
    }
    return "?";
}

LevelRead ReadLevelFile(int worldId, int fileNumber, bool walk) {
    LevelRead read;
    // The shipped copy is tried first, so it wins over a generated file of the same number.
    std::optional<std::string> text = Resources::LoadText(ShippedLevelPath(worldId, fileNumber));
    if (text) {
        read.shipped = true;
        read.path = ShippedLevelPath(worldId, fileNumber);
    } else {
        const std::string generated = GeneratedLevelPath(worldId, fileNumber);
        read.path = Storage::PathOf(generated);
        try {
            text = Storage::ReadText(generated);  // tries a failed read again itself
        } catch (const StorageError& e) {
            return Fail(std::move(read), LevelRead::Fault::Unreadable, e.what());
        }
        if (!text) return Fail(std::move(read), LevelRead::Fault::Missing, "it does not exist");
    }
    return CheckLevelText(*text, fileNumber, read.shipped, std::move(read.path), walk);
}

LevelRead CheckLevelText(std::string_view text, int fileNumber, bool shipped, std::string path, bool walk) {
    LevelRead read;
    read.shipped = shipped;
    read.path = std::move(path);
    TileMapJsonData level;
    try {
        level = ParseLevelFile(text, read.path);  // the format and every field's range
    } catch (const std::exception& e) {
        return Fail(std::move(read), LevelRead::Fault::Damaged, e.what());
    }
    // Catches a well-formed file stored under the wrong number.
    if (level.name != LevelFileName(fileNumber))
        return Fail(std::move(read), LevelRead::Fault::Damaged,
                    "it is named \"" + level.name + "\", not \"" + LevelFileName(fileNumber) + "\"");
    // Shipped levels are not walked, even when `walk` is set.
    if (walk && !read.shipped)
        if (LevelWalkResult result = WalkLevel(level); !result)
            return Fail(std::move(read), LevelRead::Fault::Unwinnable, result.reason);
    // Filled in only after every check, so a failed read carries no parsed level.
    read.level = std::move(level);
    return read;
}
