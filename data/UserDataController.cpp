/*
 * Holds one player record in memory and moves it between the save file, the shipped data files and
 * the play code. Loading takes one of two paths: a saved record is installed at once, or a new one
 * is built by tasks over later frames, worlds first and characters second. The recordComplete_
 * flag links loading to the pause and quit saves, which skip a half-built record. Scores and level
 * wins change memory alone, while purchases, the character choice and settings ask for a save
 * straight away.
 */
#include "data/UserDataController.h"

#include <stdexcept>

#include "data/SaveLoadController.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Storage.h"
#include "platform/services/Toast.h"

UserDataController* UserDataController::Instance = nullptr;

namespace {
/// "DefaultData.json" -> "DefaultData": shipped resources are looked up without extension.
std::string ResourceNameOf(const std::string& fileName) {
    // The last dot counts, so "a.b.json" gives "a.b"; a name without a dot is returned whole.
    size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

// Throws instead of returning an empty text, so a missing file is not mistaken for one without
// records.
std::string ReadShippedFile(const std::string& fileName) {
    std::optional<std::string> text = Resources::LoadText(ResourceNameOf(fileName));
    if (!text) throw std::runtime_error("shipped data file " + fileName + " is missing");
    return *text;
}

/// The records of a shipped data file: the top-level array's elements, or an object's values.
template <class Read>
void ForEachRecord(const std::string& jsonData, const std::string& fileName, Read read) {
    Json j = ParseJson(jsonData, fileName);
    // A bare number, string or null at the top level is refused here. An empty array or object
    // passes and `read` is not called; CheckShippedData counts records for that reason.
    if (!j.is_array() && !j.is_object())
        throw std::runtime_error(fileName + ": expected an array of records, found " + j.type_name());
    for (const Json& element : j) {
        try {
            read(element);
        } catch (const Json::exception& e) {
            // Both handlers put the file name in front, since the error from one record does not
            // say which file it came from. Callers then have one exception type to expect for a
            // bad record.
            throw std::runtime_error(fileName + ": " + e.what());
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(fileName + ": " + e.what());
        }
    }
}
}  // namespace

UserDataController::~UserDataController() {
    // Clears the slot only when it points here, so destroying another copy leaves the kept
    // controller reachable.
    if (Instance == this) Instance = nullptr;
}

void UserDataController::Awake() {
    // A template of the controller may have claimed the slot first; the kept-alive one keeps it.
    if (!Instance || !Instance->gameObject() || !Instance->gameObject()->keptAlive()) Instance = this;
    // Added even when another controller holds the slot; OnApplicationPause compares Instance with
    // this, so that only the holder saves.
    Application::onPause().AddListener(this, &UserDataController::OnApplicationPause);
}

void UserDataController::OnDestroy() {
    // The event must not keep a listener whose object is going away.
    Application::onPause().RemoveListener(this, &UserDataController::OnApplicationPause);
    if (Instance == this) Instance = nullptr;
}

// Takes the slot without the test Awake makes. From then on, the Awake of a later copy finds a
// kept-alive holder and leaves it in place.
void UserDataController::KeepAlive() {
    gameObject()->KeepAlive();
    Instance = this;
}

void UserDataController::OnApplicationPause(bool paused) {
    // The event also reports the return to the foreground (`paused` false), when there is nothing
    // to save.
    if (!paused || Instance != this || !recordComplete_) return;
    SaveLoadController::LocalSaveJson(userData);
}

void UserDataController::OnQuit() {
    if (Instance != this || !recordComplete_) return;
    if (SaveLoadController::LocalSaveJson(userData)) Log::Info("saved the player record on quitting");
}

void UserDataController::LoadDataFromLocal(std::function<void()> callback) {
    // The order of the tests matters: the save is tried only for a complete record that has a save
    // pending or saving switched off. If it succeeds, control falls through and the load below
    // reads a file that is up to date. If it fails, loading would replace newer data with older,
    // so the method ends with the record in memory.
    if (recordComplete_ && (SaveLoadController::SavePending() || SaveLoadController::SavingOff()) &&
        !SaveLoadController::LocalSaveJson(userData)) {
        Log::Info("the player record could not be saved: playing on with the record in memory");
        if (callback) callback();
        return;
    }
    std::optional<UserData> saved = SaveLoadController::LocalLoadJson();
    if (SaveLoadController::SavingOff() && !toldSavingOff_) {
        toldSavingOff_ = true;
        Toast::Show(SaveLoadController::SavingOffToast());
    }
    if (saved) {
        Log::Info("load userdata from saved");
        userData = std::move(*saved);
        recordComplete_ = true;
        if (callback) callback();
        return;
    }
    // Starts from an empty record, so nothing of the previous one mixes with the shipped data. The
    // flag goes down before the task starts, which keeps a pause or quit during the next frames
    // from saving a record without worlds.
    userData = UserData();
    recordComplete_ = false;
    StartTask(IELoadData(std::move(callback)));
}

// Waits for each file's task in turn, so the flag goes up and `callback` runs only after both
// extractions are done.
Task UserDataController::IELoadData(std::function<void()> callback) {
    co_await WaitForTask(
        StartTask(LoadDifficultDataNew("DefaultData.json", [this](const std::string& text) { ExtractData(text); })));
    co_await WaitForTask(
        StartTask(LoadDifficultDataNew("Characters.json", [this](const std::string& text) { ExtractCharData(text); })));
    recordComplete_ = true;
    if (callback) callback();
}

// The parameters are taken by value because the coroutine outlives the call: a reference to the
// caller's temporary string or function would dangle after the co_await.
Task UserDataController::LoadDifficultDataNew(std::string fileName, std::function<void(const std::string&)> callback) {
    std::string text = ReadShippedFile(fileName);
    co_await NextFrame();
    callback(text);
}

namespace {
// Collects into a local list, so a record that throws halfway leaves the player's present worlds
// as they were.
std::vector<std::shared_ptr<WorldData>> WorldsFromText(const std::string& jsonData) {
    std::vector<std::shared_ptr<WorldData>> worlds;
    ForEachRecord(jsonData, "DefaultData.json",
                  [&](const Json& e) { worlds.push_back(std::make_shared<WorldData>(WorldDataFromJson(e))); });
    return worlds;
}
}  // namespace

void UserDataController::ExtractData(const std::string& jsonData) { userData.worldData = WorldsFromText(jsonData); }

// Each call parses the file again into new objects, so changing them does not touch the player's
// record.
std::vector<std::shared_ptr<WorldData>> UserDataController::ReadShippedWorlds() {
    return WorldsFromText(ReadShippedFile("DefaultData.json"));
}

void UserDataController::ExtractCharData(const std::string& jsonData) {
    std::vector<std::shared_ptr<CharData>> chars;
    ForEachRecord(jsonData, "Characters.json", [&](const Json& e) {
        chars.push_back(std::make_shared<CharData>(CharDataFromJson(e)));
        Log::Info(Format("character {0}: {1}", chars.back()->id, chars.back()->charName));
    });
    userData.listChars = std::move(chars);
    Log::Info(Format("userData.listChars {0}", userData.listChars.size()));
    // Shares the list's own entry, so unlocking it through the list shows here too; null when the
    // file holds no characters.
    userData.choosenChar = userData.listChars.empty() ? nullptr : userData.listChars.front();
}

void UserDataController::SubscribeScore(Event<>& scoredEvent) {
    // Removing first keeps one listener per event; with two, each score would count two coins.
    scoredEvent.RemoveListener(this, &UserDataController::OnScore);
    scoredEvent.AddListener(this, &UserDataController::OnScore);
}

void UserDataController::Init(Component* /*gameController*/, Event<>& scoredEvent) { SubscribeScore(scoredEvent); }

void UserDataController::OnScore() { AddCoins(1); }

// The leading :: picks the free function, which this method's own name would otherwise hide.
void UserDataController::AddCoins(int amount) { userData.coins = ::AddCoins(userData.coins, amount); }

std::shared_ptr<WorldData> UserDataController::GetWorldDataBy(int id) {
    for (const auto& w : userData.worldData) {
        if (w && w->id == id) {
            currentLoadedData.loadedWorldData = w;
            return w;
        }
    }
    return nullptr;
}

void UserDataController::SetProgressToLoaded() {
    // With no world loaded, the loaded level keeps its old value.
    if (const auto& w = currentLoadedData.loadedWorldData) currentLoadedData.loadedLevel = w->progress;
}

void UserDataController::IncreaseLevel() {
    currentLoadedData.loadedLevel = currentLoadedData.loadedLevel + 1;
    const auto& w = currentLoadedData.loadedWorldData;
    if (!w) return;
    Log::Info(Format("{0} - {1}", w->progress, currentLoadedData.loadedLevel));
    // With progress 4 and level 4 won, the loaded level becomes 5 and progress follows to 5.
    // Replaying level 2 makes the loaded level 3, and progress stays 4.
    if (w->progress < currentLoadedData.loadedLevel) w->progress = w->progress + 1;
}

void UserDataController::SetMinLevelUserData(int minLevel) {
    if (const auto& w = currentLoadedData.loadedWorldData) w->generatedLevel = minLevel;
}

std::shared_ptr<CharData> UserDataController::GetUnlockedCharData(int id) {
    for (const auto& c : userData.listChars)
        if (c && c->id == id) return c;
    return nullptr;
}

bool UserDataController::CanBuyThisChar(const CharData& charData) const {
    // Coins equal to the price are enough.
    return !charData.unlockedStatus && userData.coins >= charData.price;
}

void UserDataController::UnlockChar(int id) {
    // Here `id` is a position in the list, not the id field GetUnlockedCharData compares. The
    // check comes before any change, so a bad position leaves the record as it was.
    if (id < 0 || size_t(id) >= userData.listChars.size() || !userData.listChars[size_t(id)])
        throw std::out_of_range(Format("UnlockChar: no character at position {0}", id));
    CharData& c = *userData.listChars[size_t(id)];
    c.unlockedStatus = true;
    // Widened before the minus sign, because negating the lowest int would overflow.
    userData.coins = ::AddCoins(userData.coins, -static_cast<long long>(c.price));
    // The unlock and the payment are already in memory when this throws, so the caller has both to
    // put back.
    SaveChange();
}

void UserDataController::SaveChange() {
    if (!SaveLoadController::LocalSaveJson(userData) && !SaveLoadController::SavingOff())
        throw StorageError("the player record could not be saved");
}

void UserDataController::SetCharId(std::shared_ptr<CharData> charData) {
    userData.choosenChar = std::move(charData);
    // The result is not checked, so a false from the save does not reach the caller as it does
    // through SaveChange.
    SaveLoadController::LocalSaveJson();
}

void UserDataController::SetMusicStatus() {
    userData.musicActive = !userData.musicActive;
    SaveChange();
}

void UserDataController::SetSoundStatus() {
    userData.soundActive = !userData.soundActive;
    SaveChange();
}

void UserDataController::SetTutorStatus(bool status) {
    userData.completeTutor = status;
    SaveLoadController::LocalSaveJson();
}

bool UserDataController::CheckShippedData(std::string& error) {
    try {
        size_t worlds = 0, chars = 0;
        // The shipped files carry every key: a missing one is a broken file, not an older one.
        std::vector<std::string> missing;
        // Throws on the first record that lacks a key, so `missing` is empty whenever the next
        // record starts. Records count from 1, and ForEachRecord adds the file: "Characters.json:
        // character 2 lacks the key ...".
        auto complete = [&missing](const char* what, size_t n) {
            if (!missing.empty())
                throw std::runtime_error(Format("{0} {1} lacks the key \"{2}\"", what, n, missing.front()));
        };
        ForEachRecord(ReadShippedFile("DefaultData.json"), "DefaultData.json", [&](const Json& e) {
            WorldDataFromJson(e, &missing);
            complete("world", ++worlds);
        });
        // Thrown outside ForEachRecord, so the message has to name the file itself.
        if (worlds == 0) throw std::runtime_error("shipped data file DefaultData.json holds no world");
        ForEachRecord(ReadShippedFile("Characters.json"), "Characters.json", [&](const Json& e) {
            CharDataFromJson(e, &missing);
            complete("character", ++chars);
        });
        if (chars == 0) throw std::runtime_error("shipped data file Characters.json holds no character");
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}
