#pragma once
// The save store: the player record as one JSON file, "user.json", in the per-user data folder.
//
// Saving keeps the previous file beside it as "user.json.bak" (a hard link where the file system
// has them, so a save costs one link and one atomic write; elsewhere a copy). Loading takes
// "user.json". A file that is damaged (it does not parse, is nested deeper than any record, has a
// value of the wrong type, lacks a key of the record or of one of its worlds or characters, or is
// a folder) is kept under a new name ("user.json.corrupt-N", never overwritten). Each key comes
// from the newest copy that holds it; a key that neither copy holds (a record of an older game)
// takes its construction value.
//
// A file that cannot be read for a reason of the disk or the access (EIO, EACCES, after a few
// tries) is not damaged: it may be whole the next time. It is never set aside or written over:
// the game plays from the newest copy it can read, and saving is off for the session.
//
// A save that fails (a full disk, a folder that cannot be written) never stops the game: it is
// logged, a toast tells the player once, and the next save point writes the whole record again,
// so saving resumes by itself when the disk has room. Saving is off for the session when there is
// no data directory, or when a record exists but cannot be read.
#include <exception>
#include <optional>
#include <string>

#include "data/UserData.h"
#include "platform/core/Storage.h"

class SaveLoadController {
public:
    /// The per-user data directory followed by "/" (follows Storage's root).
    static std::string savePath();
    static const std::string baseFileNameJson;    ///< "user.json"
    static const std::string backupFileNameJson;  ///< "user.json.bak"

    /// Toasts shown when a save fails or saving is off.
    static const std::string TOAST_STORAGE_FULL;  ///< "Storage is full: progress cannot be saved"
    static const std::string TOAST_CANNOT_SAVE;   ///< "Progress cannot be saved"
    /// Shown when user.json exists but cannot be read: the game plays from the newest copy it
    /// can read and writes nothing over it.
    static const std::string TOAST_CANNOT_READ;
    /// Shown when a level file cannot be written (the record itself is saved).
    static const std::string TOAST_LEVELS_FULL;  ///< "Storage is full"
    static const std::string TOAST_LEVELS_FAIL;  ///< "New levels cannot be saved"

    /// Saves `data` whole, done before returning; true when it is on disk. On failure the file
    /// on disk is the one from before the call, the failure is logged, and the first failure after
    /// a good save shows a toast. While saving is off nothing is written and the result is false.
    static bool LocalSaveJson(const UserData& data);
    /// Same for the running game's record (UserDataController::Instance's).
    static bool LocalSaveJson();
    /// The same save, handed to the storage writer so that no frame waits for the disk: the text
    /// is made now and written in order after everything handed over before it. Once it landed,
    /// on the main thread, a failure is reported as LocalSaveJson reports it (the log line, the
    /// toast) and `done` runs with the outcome. With `afterPrevious` it is not written when the
    /// write handed over just before it failed (see Storage::RunAsync). False, with nothing
    /// handed over, while saving is off.
    static bool LocalSaveJsonAsync(const UserData& data, std::function<void(bool saved)> done = nullptr,
                                   bool afterPrevious = false);
    /// The write itself: throws StorageError when it fails. A backup that cannot be replaced does
    /// not stop the save (logged once until a backup succeeds again).
    static void WriteRecord(const UserData& data);
    /// The saved record, or nothing: no save file (logs "file: user.json not found!"), or no copy
    /// can be used. Out-of-range values are repaired, each with a log line.
    static std::optional<UserData> LocalLoadJson();

    /// A level file could not be written: the toast once, until such a write succeeds again
    /// (ReportWriteSuccess). It does not say that progress cannot be saved: the record is saved.
    static void ReportWriteFailure(const std::exception& e);
    /// A level file was written: the next failure is told again.
    static void ReportWriteSuccess();
    /// The last save in this data directory failed; the next one tries again.
    static bool SavePending();
    /// Saving is off in this data directory (see above).
    static bool SavingOff();
    /// Turns saving off for the current data directory; `why` is logged, and `toast` is what
    /// SavingOffToast tells the player.
    static void TurnSavingOff(const std::string& why, const std::string& toast = TOAST_CANNOT_SAVE);
    /// What the player is told while saving is off.
    static std::string SavingOffToast();

private:
    /// WriteRecord's steps for a record's text (they also run on the storage writer's thread).
    static void WriteRecordText(const std::string& text);
    /// A save's outcome, on the main thread: the log line and toast of a failure, or the line
    /// that saving works again.
    static bool Report(const std::string& error, int code);
};
