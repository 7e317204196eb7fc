#include "data/SaveLoadController.h"

#include <optional>

#include <stdexcept>

#include "data/UserDataController.h"
#include "platform/core/FrameTimes.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"

const std::string SaveLoadController::baseFileNameJson = "user.json";
const std::string SaveLoadController::backupFileNameJson = "user.json.bak";

namespace {
std::string PathOf(const std::string& fileName) { return SaveLoadController::savePath() + fileName; }

/// Moves a damaged file to the first free "<name>.corrupt-N", so no earlier one is overwritten.
std::string MoveAside(const std::string& fileName) {
    for (int n = 1;; ++n) {
        std::string aside = fileName + ".corrupt-" + std::to_string(n);
        if (!Storage::Exists(PathOf(aside))) {
            Storage::Rename(PathOf(fileName), PathOf(aside));
            return aside;
        }
    }
}

/// The record in `fileName`, or nothing when the file is missing or damaged (then moved aside).
std::optional<UserData> ReadRecord(const std::string& fileName, bool& existed) {
    std::optional<std::string> text = Storage::ReadText(PathOf(fileName));
    existed = text.has_value();
    if (!text) return std::nullopt;
    try {
        return UserDataFromJson(ParseJson(*text, fileName));
    } catch (const std::exception& e) {
        std::string aside = MoveAside(fileName);
        Log::Info(Format("{0} is damaged ({1}); kept it as {2}", fileName, e.what(), aside));
        return std::nullopt;
    }
}
}  // namespace

std::string SaveLoadController::savePath() { return Storage::Root() + "/"; }

void SaveLoadController::LocalSaveJson(const UserData& data) { SaveText(UserDataToText(data)); }

void SaveLoadController::LocalSaveJsonAsync(const UserData& data, Storage::Done done, bool afterPrevious) {
    std::string text = UserDataToText(data);
    FrameTimes::Mark("save");
    Storage::RunAsync({{PathOf(baseFileNameJson), text}}, [text] { SaveText(text); }, std::move(done), afterPrevious);
}

void SaveLoadController::SaveText(const std::string& text) {
    const std::string file = PathOf(baseFileNameJson), backup = PathOf(backupFileNameJson);
    // The previous good file is kept as the backup (a second name for it, not a move): user.json
    // itself is there at every moment (old or new), even when the process dies in the middle of a
    // save. Both steps are atomic, so a failed one leaves its file as it was.
    std::optional<std::string> previous = Storage::ReadText(file);
    if (previous) Storage::KeepCopy(file, backup);
    try {
        Storage::WriteText(file, text);
    } catch (const StorageError&) {
        // A write that fails after the new file is in place (the folder flush) is still a failed
        // save: put the previous content back, so a failed save leaves the save as it was.
        if (previous) {
            try {
                if (Storage::ReadText(file) != previous) Storage::WriteText(file, *previous);
            } catch (const StorageError&) {}
        }
        throw;
    }
}

void SaveLoadController::LocalSaveJson() {
    if (!UserDataController::Instance) throw std::logic_error("no user data controller to save");
    LocalSaveJson(UserDataController::Instance->GetUserData());
}

std::optional<UserData> SaveLoadController::LocalLoadJson() {
    bool existed = false;
    if (auto record = ReadRecord(baseFileNameJson, existed)) return record;
    if (!existed) Log::Info(Format("file: {0} not found!", baseFileNameJson));
    // A save cut short between its two steps, or a damaged file: the previous save still holds.
    bool backupExisted = false;
    if (auto record = ReadRecord(backupFileNameJson, backupExisted)) {
        Log::Info(Format("loaded the previous save {0}", backupFileNameJson));
        return record;
    }
    return std::nullopt;
}
