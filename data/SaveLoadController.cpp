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
const std::string SaveLoadController::TOAST_CANNOT_READ = "Progress cannot be saved until the saved game can be read";
const std::string SaveLoadController::TOAST_LEVELS_FULL = "Storage is full";
const std::string SaveLoadController::TOAST_LEVELS_FAIL = "New levels cannot be saved";

namespace {
std::string PathOf(const std::string& fileName) { return SaveLoadController::savePath() + fileName; }

std::string JoinKeys(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& k : keys) out += (out.empty() ? "" : ", ") + k;
    return out;
}

// What the store knows about the data directory, each remembered for the directory it was found
// in (a new directory starts clean).
struct SaveState {
    std::string offIn;            ///< saving is off in this directory
    std::string offToast;         ///< what the player is told about it
    std::string failingIn;        ///< the last save of the record here failed (the player was told)
    std::string othersFailingIn;  ///< the last write of a level file here failed (the player was told)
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
    enum State {
        Missing,
        Unreadable,  ///< the read failed (the disk, the access): the file may be whole, so it is left alone
        InTheWay,    ///< a folder or a link loop where the file belongs: no text, set aside as damage
        Damaged,     ///< the text does not parse or has a value of the wrong type
        Incomplete,  ///< parses, lacks some keys
        Sound,
    } state = Missing;
    Json tree;
    std::string fileName, problem;
    std::vector<std::string> missingKeys;
    bool usable() const { return state == Incomplete || state == Sound; }
};

Copy Examine(const std::string& fileName) {
    Copy c;
    c.fileName = fileName;
    std::optional<std::string> text;
    try {
        text = Storage::ReadText(PathOf(fileName));
    } catch (const StorageError& e) {
        c.state = Storage::IsNotAFile(e.code()) ? Copy::InTheWay : Copy::Unreadable;
        c.problem = e.what();
        return c;
    }
    if (!text) return c;
    try {
        c.tree = ParseJson(*text, fileName);
        UserDataFromJson(c.tree, &c.missingKeys);  // the types of every value it holds
    } catch (const std::exception& e) {
        c.state = Copy::Damaged;
        c.problem = e.what();
        return c;
    }
    c.state = c.missingKeys.empty() ? Copy::Sound : Copy::Incomplete;
    if (!c.missingKeys.empty()) c.problem = "missing key " + JoinKeys(c.missingKeys);
    return c;
}

/// Moves a damaged copy aside, so it is never overwritten and can be looked at. An unreadable
/// copy is not damaged (the file may be whole once it can be read): it is never touched.
void SetAside(const Copy& c) {
    if (c.state != Copy::Damaged && c.state != Copy::InTheWay && c.state != Copy::Incomplete) return;
    const char* how = c.state == Copy::InTheWay ? "cannot be read" : "is damaged";
    try {
        std::string aside = MoveAside(c.fileName);
        Log::Info(Format("{0} {1} ({2}); kept it as {3}", c.fileName, how, c.problem, aside));
    } catch (const StorageError& e) {
        Log::Info(Format("{0} {1} ({2}) and cannot be moved aside: {3}", c.fileName, how, c.problem, e.what()));
    }
}

/// Keeps a copy of a damaged file under a new name while the file itself stays in place until
/// the repaired record replaces it, so that no moment is without a record on disk.
void CopyAside(const Copy& c) {
    for (int n = 1;; ++n) {
        std::string aside = c.fileName + ".corrupt-" + std::to_string(n);
        if (Storage::Exists(PathOf(aside))) continue;
        try {
            Storage::KeepCopy(PathOf(c.fileName), PathOf(aside));
            Log::Info(Format("{0} is damaged ({1}); kept it as {2}", c.fileName, c.problem, aside));
        } catch (const StorageError& e) {
            Log::Info(Format("{0} is damaged ({1}) and cannot be kept aside: {2}", c.fileName, c.problem, e.what()));
        }
        return;
    }
}

/// The shipped worlds, for repairing a world's shape; none when the shipped file cannot be read.
std::vector<std::shared_ptr<WorldData>> ShippedWorlds() {
    try {
        return UserDataController::ReadShippedWorlds();
    } catch (const std::exception& e) {
        Log::Info(Format("the shipped worlds cannot be read for repairs: {0}", e.what()));
        return {};
    }
}

UserData Finish(UserData u) {
    for (const std::string& line : RepairUserData(u, ShippedWorlds())) Log::Info("player record: " + line);
    return u;
}
}  // namespace

std::string SaveLoadController::savePath() { return Storage::Root() + "/"; }

bool SaveLoadController::SavePending() { return Here(State().failingIn); }
bool SaveLoadController::SavingOff() { return Storage::Root().empty() || Here(State().offIn); }

void SaveLoadController::TurnSavingOff(const std::string& why, const std::string& toast) {
    Log::Info(Format("progress cannot be saved: {0}; the record is kept in memory", why));
    State().offIn = Storage::Root().empty() ? std::string() : Storage::Root();
    State().offToast = toast;
}

std::string SaveLoadController::SavingOffToast() {
    return Here(State().offIn) && !State().offToast.empty() ? State().offToast : TOAST_CANNOT_SAVE;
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
        // Told once a failure episode: until a save of the record succeeds again.
        if (!SavePending() && !SavingOff()) Toast::Show(code == ENOSPC ? TOAST_STORAGE_FULL : TOAST_CANNOT_SAVE);
        State().failingIn = Storage::Root();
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
    // A level file the storage does not take is played from memory and made again later: the
    // record, and so the progress, is still saved. Told once until such a write succeeds again.
    if (Here(State().othersFailingIn)) return;
    const auto* storage = dynamic_cast<const StorageError*>(&e);
    Toast::Show(storage && storage->code() == ENOSPC ? TOAST_LEVELS_FULL : TOAST_LEVELS_FAIL);
    State().othersFailingIn = Storage::Root();
}

void SaveLoadController::ReportWriteSuccess() { State().othersFailingIn.clear(); }

bool SaveLoadController::LocalSaveJson() {
    if (!UserDataController::Instance) throw std::logic_error("no user data controller to save");
    return LocalSaveJson(UserDataController::Instance->GetUserData());
}

std::optional<UserData> SaveLoadController::LocalLoadJson() {
    if (Storage::Root().empty()) return std::nullopt;  // no data directory: nothing was saved
    Copy main = Examine(baseFileNameJson);
    if (main.state == Copy::Sound) return Finish(UserDataFromJson(main.tree));
    if (main.state == Copy::Missing) Log::Info(Format("file: {0} not found!", baseFileNameJson));
    Copy backup = Examine(backupFileNameJson);
    for (const Copy* c : {&main, &backup})
        if (c->state == Copy::Unreadable) Log::Info(Format("{0} cannot be read ({1})", c->fileName, c->problem));

    // The newest copy that can be used, with each key it lacks taken from the older one when
    // that holds it; keys that no copy holds belong to a record of an older game, and take their
    // construction values.
    Copy* base = main.usable() ? &main : backup.usable() ? &backup : nullptr;
    if (!base) {
        auto unreadable = [](const Copy& c) { return c.state == Copy::Unreadable || c.state == Copy::InTheWay; };
        if (unreadable(main) || unreadable(backup)) {
            // The player's progress may be in a file that cannot be read now: never write over it.
            TurnSavingOff("no copy of the player record can be read", TOAST_CANNOT_READ);
            return std::nullopt;
        }
        SetAside(main);
        SetAside(backup);
        return std::nullopt;
    }
    std::vector<std::string> filled;
    if (base == &main && backup.usable()) filled = FillMissingKeys(main.tree, backup.tree);
    std::vector<std::string> stillMissing;
    UserData record = UserDataFromJson(base->tree, &stillMissing);
    if (!filled.empty())
        Log::Info(Format("player record: {0} taken from {1}, every other key from {2}", JoinKeys(filled),
                         backupFileNameJson, baseFileNameJson));
    if (!stillMissing.empty())
        Log::Info(Format("{0} was saved without some keys (missing key {1}): they take their first values",
                         base->fileName, JoinKeys(stillMissing)));

    if (main.state == Copy::Unreadable) {
        // Played from the backup; user.json may hold newer progress and is never written over.
        Log::Info(Format("loaded the previous save {0}", backupFileNameJson));
        TurnSavingOff(baseFileNameJson + " cannot be read", TOAST_CANNOT_READ);
        return Finish(std::move(record));
    }
    if (base == &backup) {
        SetAside(main);
        Log::Info(Format("loaded the previous save {0}", backupFileNameJson));
        return Finish(std::move(record));
    }
    // Played from user.json. A backup that is damaged in a way of its own (it lacks a key that
    // user.json holds, or does not parse) is set aside; an older one is simply replaced later.
    const bool backupDamaged = backup.state == Copy::Damaged || backup.state == Copy::InTheWay ||
        (backup.state == Copy::Incomplete && backup.missingKeys != main.missingKeys);
    if (filled.empty()) {
        if (backupDamaged) SetAside(backup);
        return Finish(std::move(record));
    }
    // Both copies lack keys the other holds: keep each as it is under a new name, then put the
    // whole record in place of user.json (the backup is replaced by the next save).
    CopyAside(main);
    if (backupDamaged) CopyAside(backup);
    UserData repaired = Finish(std::move(record));
    if (!SavingOff()) {
        try {
            Storage::WriteText(PathOf(baseFileNameJson), UserDataToText(repaired));
        } catch (const StorageError& e) {
            Report(e.what(), e.code());
        }
    }
    return repaired;
}
