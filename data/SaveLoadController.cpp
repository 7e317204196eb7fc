#include "data/SaveLoadController.h"

#include <cerrno>
#include <optional>
#include <stdexcept>

#include "data/UserDataController.h"
#include "platform/core/FrameTimes.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"
#include "platform/services/Toast.h"

const std::string SaveLoadController::baseFileNameJson = "user.json";
const std::string SaveLoadController::backupFileNameJson = "user.json.bak";
const std::string SaveLoadController::TOAST_STORAGE_FULL = "Storage is full: progress cannot be saved";
const std::string SaveLoadController::TOAST_CANNOT_SAVE = "Progress cannot be saved";

namespace {
std::string PathOf(const std::string& fileName) { return SaveLoadController::savePath() + fileName; }

// What the store knows about the data directory, each remembered for the directory it was found
// in (a new directory starts clean).
struct SaveState {
    std::string offIn;            ///< saving is off in this directory
    std::string failingIn;        ///< the last save here failed
    std::string backupFailingIn;  ///< the last backup here could not be replaced (logged)
};
SaveState& State() {
    static SaveState s;
    return s;
}
bool Here(const std::string& dir) { return !dir.empty() && dir == Storage::Root(); }

/// Moves a file to the first free "<name>.corrupt-N", so no earlier one is overwritten.
std::string MoveAside(const std::string& fileName) {
    for (int n = 1;; ++n) {
        std::string aside = fileName + ".corrupt-" + std::to_string(n);
        if (!Storage::Exists(PathOf(aside))) {
            Storage::Rename(PathOf(fileName), PathOf(aside));
            return aside;
        }
    }
}

/// One copy of the record, as found on disk.
struct Copy {
    enum State { Missing, Unreadable, Damaged, Incomplete, Sound } state = Missing;
    std::optional<UserData> record;
    std::string fileName, problem;
    std::vector<std::string> missingKeys;
};

Copy Examine(const std::string& fileName) {
    Copy c;
    c.fileName = fileName;
    std::optional<std::string> text;
    try {
        text = Storage::ReadText(PathOf(fileName));
    } catch (const StorageError& e) {
        c.state = Copy::Unreadable;
        c.problem = e.what();
        return c;
    }
    if (!text) return c;
    try {
        c.record = UserDataFromJson(ParseJson(*text, fileName), &c.missingKeys);
    } catch (const std::exception& e) {
        c.state = Copy::Damaged;
        c.problem = e.what();
        return c;
    }
    c.state = c.missingKeys.empty() ? Copy::Sound : Copy::Incomplete;
    if (!c.missingKeys.empty()) {
        std::string keys;
        for (const std::string& k : c.missingKeys) keys += (keys.empty() ? "" : ", ") + k;
        c.problem = "missing key " + keys;
    }
    return c;
}

/// Sets a copy that was not taken aside, so it is never overwritten and can be looked at.
void SetAside(const Copy& c) {
    if (c.state == Copy::Missing || c.state == Copy::Sound) return;
    const char* how = c.state == Copy::Unreadable ? "cannot be read" : "is damaged";
    try {
        std::string aside = MoveAside(c.fileName);
        Log::Info(Format("{0} {1} ({2}); kept it as {3}", c.fileName, how, c.problem, aside));
    } catch (const StorageError& e) {
        Log::Info(Format("{0} {1} ({2}) and cannot be moved aside: {3}", c.fileName, how, c.problem, e.what()));
    }
}

UserData Finish(UserData u) {
    for (const std::string& line : RepairUserData(u)) Log::Info("player record: " + line);
    return u;
}
}  // namespace

std::string SaveLoadController::savePath() { return Storage::Root() + "/"; }

bool SaveLoadController::SavePending() { return Here(State().failingIn); }
bool SaveLoadController::SavingOff() { return Storage::Root().empty() || Here(State().offIn); }

void SaveLoadController::TurnSavingOff(const std::string& why) {
    Log::Info(Format("progress cannot be saved: {0}; the record is kept in memory", why));
    State().offIn = Storage::Root().empty() ? std::string() : Storage::Root();
}

void SaveLoadController::WriteRecord(const UserData& data) { WriteRecordText(UserDataToText(data)); }

bool SaveLoadController::LocalSaveJsonAsync(const UserData& data, std::function<void(bool)> done, bool afterPrevious) {
    if (SavingOff()) return false;
    std::string text = UserDataToText(data);
    FrameTimes::Mark("save");
    Storage::RunAsync(
        {{PathOf(baseFileNameJson), text}}, [text] { WriteRecordText(text); },
        [done = std::move(done)](const std::string& error, int code) {
            bool saved = Report(error, code);
            if (done) done(saved);
        },
        afterPrevious);
    return true;
}

void SaveLoadController::WriteRecordText(const std::string& text) {
    const std::string file = PathOf(baseFileNameJson), backup = PathOf(backupFileNameJson);
    // The previous good file is kept as the backup (a second name for it, not a move): user.json
    // itself is there at every moment (old or new), even when the process dies in the middle of a
    // save. Both steps are atomic, so a failed one leaves its file as it was.
    std::optional<std::string> previous = Storage::ReadText(file);
    if (previous) {
        // A backup that cannot be replaced (a folder in its place, a file that cannot be written)
        // keeps its older content; the save itself goes on.
        try {
            Storage::KeepCopy(file, backup);
            State().backupFailingIn.clear();
        } catch (const StorageError& e) {
            if (!Here(State().backupFailingIn))
                Log::Info(Format("the backup {0} cannot be replaced ({1}); saving goes on without it",
                                 backupFileNameJson, e.what()));
            State().backupFailingIn = Storage::Root();
        }
    }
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

bool SaveLoadController::LocalSaveJson(const UserData& data) {
    if (SavingOff()) return false;
    try {
        WriteRecord(data);
    } catch (const StorageError& e) {
        return Report(e.what(), e.code());
    }
    return Report("", 0);
}

bool SaveLoadController::Report(const std::string& error, int code) {
    if (!error.empty()) {
        Log::Info(Format("saving the player record failed: {0}", error));
        ReportWriteFailure(StorageError(error, code));
        return false;
    }
    if (SavePending()) {
        Log::Info("the player record is saved again");
        State().failingIn.clear();
    }
    return true;
}

void SaveLoadController::ReportWriteFailure(const std::exception& e) {
    if (SavingOff()) return;  // the player has been told already
    const auto* storage = dynamic_cast<const StorageError*>(&e);
    if (!SavePending()) Toast::Show(storage && storage->code() == ENOSPC ? TOAST_STORAGE_FULL : TOAST_CANNOT_SAVE);
    State().failingIn = Storage::Root();
}

bool SaveLoadController::LocalSaveJson() {
    if (!UserDataController::Instance) throw std::logic_error("no user data controller to save");
    return LocalSaveJson(UserDataController::Instance->GetUserData());
}

std::optional<UserData> SaveLoadController::LocalLoadJson() {
    if (Storage::Root().empty()) return std::nullopt;  // no data directory: nothing was saved
    Copy main = Examine(baseFileNameJson);
    if (main.state == Copy::Sound) return Finish(std::move(*main.record));
    if (main.state == Copy::Missing) Log::Info(Format("file: {0} not found!", baseFileNameJson));

    // A save cut short between its two steps, or a damaged file: the previous save still holds.
    Copy backup = Examine(backupFileNameJson);
    if (backup.state == Copy::Sound) {
        SetAside(main);
        Log::Info(Format("loaded the previous save {0}", backupFileNameJson));
        return Finish(std::move(*backup.record));
    }
    // No copy is whole: keys that no copy holds belong to a record of an older game, and take
    // their construction values.
    for (Copy* c : {&main, &backup}) {
        if (c->state != Copy::Incomplete) continue;
        // The other copy is set aside only when it is damaged: an older one is simply replaced.
        if (const Copy& other = c == &main ? backup : main; other.state != Copy::Incomplete) SetAside(other);
        Log::Info(
            Format("{0} was saved without some keys ({1}): they take their first values", c->fileName, c->problem));
        return Finish(std::move(*c->record));
    }
    if (main.state == Copy::Unreadable || backup.state == Copy::Unreadable) {
        // The player's progress may be in a file that cannot be read now: never write over it.
        for (const Copy* c : {&main, &backup})
            if (c->state == Copy::Unreadable) Log::Info(Format("{0} cannot be read ({1})", c->fileName, c->problem));
        TurnSavingOff("no copy of the player record can be read");
        return std::nullopt;
    }
    SetAside(main);
    SetAside(backup);
    return std::nullopt;
}
