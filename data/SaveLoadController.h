#pragma once
// The save store: the player record as one JSON file, "user.json", in the per-user data folder.
//
// Saving keeps the previous file beside it as "user.json.bak" (moved, not copied, so a save costs
// one rename and one atomic write). Loading takes "user.json"; a file that does not parse, or
// whose values have the wrong types, is kept aside under a new name ("user.json.corrupt-N", never
// overwritten) and the backup is tried instead. Only when neither is sound does loading report
// no record, and the game starts as on a first start.
#include <optional>
#include <string>

#include "data/UserData.h"
#include "platform/core/Storage.h"

class SaveLoadController {
public:
    /// The per-user data directory followed by "/" (follows Storage's root).
    static std::string savePath();
    static const std::string baseFileNameJson;  ///< "user.json"
    static const std::string backupFileNameJson;  ///< "user.json.bak"

    /// Writes `data` whole; done before returning. Throws StorageError when the write fails, in
    /// which case the file on disk is the one from before the call.
    static void LocalSaveJson(const UserData& data);
    /// Same for the running game's record (UserDataController::Instance's).
    static void LocalSaveJson();
    /// The same save, handed to the storage writer so that no frame waits for the disk: the text
    /// is made now, written in order after everything handed over before it, and `done` runs on
    /// the main thread once it landed (empty error: saved). With `afterPrevious` it is skipped
    /// when the write handed over just before it failed (see Storage::RunAsync).
    static void LocalSaveJsonAsync(const UserData& data, Storage::Done done, bool afterPrevious = false);
    /// The saved record, or nothing: no save file (logs "file: user.json not found!"), or neither
    /// the file nor its backup is sound.
    static std::optional<UserData> LocalLoadJson();

private:
    /// Writes a record's text with its backup (the steps of LocalSaveJson).
    static void SaveText(const std::string& text);
};
