#pragma once
// The owner of the running game's player record and of the choice of world and level being
// played. One instance lives from the first main screen until the game ends (kept alive across
// scene loads), reachable as UserDataController::Instance.
//
// The record is loaded each time the main screen starts: from the save file when there is a
// sound one (at once), otherwise built from the shipped data files over the next frames. Most
// changes save the record whole; coins and progress wait for the next save point, and the record
// is also saved when the app goes to the background, since the OS may end it there.
#include <functional>
#include <memory>
#include <string>

#include "data/UserData.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class UserDataController : public Cloneable<UserDataController> {
public:
    /// The single controller; null until one is created.
    static UserDataController* Instance;

    ~UserDataController() override;

    void Awake() override;
    void OnDestroy() override;

    // --- life and loading ---
    /// Makes the controller's object survive scene loads.
    void KeepAlive();
    UserData& GetUserData() { return userData; }
    const UserData& GetUserData() const { return userData; }
    /// Installs a record and runs `callback` once it is complete: before returning when a save
    /// exists, otherwise after IELoadData has read the shipped files (a frame or more later).
    /// A complete record whose last save failed, or that cannot be saved at all, is newer than
    /// any file: it is saved first when it can be, and kept in memory when it cannot.
    void LoadDataFromLocal(std::function<void()> callback);
    /// The game is quitting: the record is saved as it is (coins of an unfinished level too).
    void OnQuit();
    /// Builds a new player's record from "DefaultData.json" and "Characters.json", then `callback`.
    Task IELoadData(std::function<void()> callback);
    /// Reads one shipped data file, the worlds' or the characters', and hands its text to
    /// `callback` one frame later.
    Task LoadDifficultDataNew(std::string fileName, std::function<void(const std::string&)> callback);
    /// Replaces the record's worlds with those in the text of DefaultData.json.
    void ExtractData(const std::string& jsonData);
    /// Replaces the record's characters with those in the text of Characters.json and chooses the
    /// first one (the very entry, not a copy).
    void ExtractCharData(const std::string& jsonData);

    // --- play scene ---
    /// Counts the coins of a play scene's scored event. The play scene's controller is not kept:
    /// nothing here needs it.
    void Init(Component* gameController, Event<>& scoredEvent);
    /// Adds OnScore to `scoredEvent` once (a second call for the same event does not add it again).
    void SubscribeScore(Event<>& scoredEvent);
    /// One more coin; not saved until the next save point.
    void OnScore();
    /// Adds `amount` coins (held at the largest int, never wrapping); not saved here.
    void AddCoins(int amount);

    // --- worlds and levels ---
    /// The first world with that id, which becomes the loaded world; null (loaded world kept)
    /// when no world has it.
    std::shared_ptr<WorldData> GetWorldDataBy(int id);
    /// Play starts at the loaded world's current level.
    void SetProgressToLoaded();
    /// A win of the loaded level: the loaded level moves one on, and the world's progress with it
    /// when the level won was the current one; not saved here.
    void IncreaseLevel();
    /// The loaded world's last generated level; not saved here.
    void SetMinLevelUserData(int minLevel);

    // --- characters ---
    /// The first character with that id, owned or not; null when none has it.
    std::shared_ptr<CharData> GetUnlockedCharData(int id);
    /// The character is not owned yet and the coins cover its price.
    bool CanBuyThisChar(const CharData& charData) const;
    /// Buys the character at position `id` (coins are not checked here) and saves. Throws
    /// StorageError when the save fails (the caller puts the purchase back); while saving is off
    /// the purchase holds in memory.
    void UnlockChar(int id);
    /// Chooses the character and saves.
    void SetCharId(std::shared_ptr<CharData> charData);

    // --- settings and tutorial (each saves; the two switches throw StorageError, as UnlockChar
    // does, when the save fails) ---
    void SetMusicStatus();
    void SetSoundStatus();
    void SetTutorStatus(bool status);

    /// Checks that both shipped data files exist, parse and hold at least one record each. On
    /// failure `error` is one line naming the file. The program calls it at start-up: a broken
    /// data file is a broken build.
    static bool CheckShippedData(std::string& error);
    /// The worlds of the shipped "DefaultData.json"; throws when it is missing or broken.
    static std::vector<std::shared_ptr<WorldData>> ReadShippedWorlds();

    UserData userData;
    LoadedData currentLoadedData;

private:
    void OnApplicationPause(bool paused);
    /// Saves a change its caller undoes when it is not saved: throws StorageError when the save
    /// fails, not when saving is off.
    void SaveChange();
    /// False while a new player's record is still being built: saving it then would keep a
    /// record without worlds.
    bool recordComplete_ = false;
    /// The toast that progress cannot be saved has been shown (once a session).
    bool toldSavingOff_ = false;
};
