#include "data/SoundSwitches.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "data/SaveLoadController.h"
#include "platform/core/Json.h"
#include "platform/core/Storage.h"

namespace {
struct SavedCopy {
    std::optional<UserData> record;
    bool whole = false;  ///< every key of the record, its worlds and characters is there
};

SavedCopy ReadCopy(const std::string& fileName) {
    SavedCopy copy;
    try {
        std::optional<std::string> text = Storage::ReadText(SaveLoadController::savePath() + fileName);
        if (!text) return copy;
        std::vector<std::string> missing;
        copy.record = UserDataFromJson(ParseJson(*text, fileName), &missing);
        copy.whole = missing.empty();
    } catch (const std::exception&) {
        // Unreadable or damaged: this copy says nothing.
        copy.record.reset();
    }
    return copy;
}
}  // namespace

SoundSwitches SoundSwitchesOf(const UserData& record) { return {record.soundActive, record.musicActive}; }

SoundSwitches ReadSavedSoundSwitches() {
    if (Storage::Root().empty()) return {};
    SavedCopy main = ReadCopy(SaveLoadController::baseFileNameJson);
    if (main.record && main.whole) return SoundSwitchesOf(*main.record);
    SavedCopy backup = ReadCopy(SaveLoadController::backupFileNameJson);
    // The same order as the load: a whole copy first, the save file before its backup.
    if (backup.record && backup.whole) return SoundSwitchesOf(*backup.record);
    if (main.record) return SoundSwitchesOf(*main.record);
    if (backup.record) return SoundSwitchesOf(*backup.record);
    return {};
}
