#pragma once
// The player record and its parts: worlds, characters, and the choice of world and level being
// played. Plain records with public fields; their JSON forms keep the fields' order as key order.
//
// Worlds and characters are held in shared_ptr: LoadedData and choosenChar point at entries of a
// record, and must stay valid after a load has replaced that record.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Json.h"

/// One world: its levels, the player's progress in it and how it is unlocked.
class WorldData {
public:
    int id = 0;
    std::string worldName;
    bool unlockedStatus = false;
    int progress = 1;  ///< the first level not yet won, counting from 1
    int levelCount = 0;
    std::string mode = "normal";
    std::string unlockType;  ///< "ad": unlocked by rewarded videos
    int price = 0;           ///< rewarded videos still to watch
    int generatedLevel = 0;  ///< the last level generated on the device

    /// Counts one rewarded video toward this world: one less to watch, unlocked at 0 or below,
    /// and the player record is saved on every call.
    void UnlockAd();

    bool operator==(const WorldData&) const = default;
};

/// One character the player can own and choose.
class CharData {
public:
    int id = 0;  ///< equals its position in UserData::listChars
    std::string charName;
    bool unlockedStatus = false;
    int price = 0;      ///< in coins
    std::string color;  ///< HTML colour of the play scene's background for this character

    bool operator==(const CharData&) const = default;
};

/// The player record, saved whole.
class UserData {
public:
    std::vector<std::shared_ptr<WorldData>> worldData;
    int coins = 0;
    std::vector<std::shared_ptr<CharData>> listChars;
    std::shared_ptr<CharData> choosenChar;
    int minLevel = 10;
    bool completeTutor = false;
    bool soundActive = true;
    bool musicActive = true;
};

/// The world and level being played; never saved. loadedWorldData is the record's own entry.
class LoadedData {
public:
    std::shared_ptr<WorldData> loadedWorldData;
    int loadedLevel = 0;  ///< counting from 1
};

Json ToJson(const WorldData& w);
Json ToJson(const UserData& u);
/// Readers: a missing key keeps the construction value; a value of the wrong type throws
/// std::runtime_error naming the key. When `missing` is given, each missing key is added to it as
/// a path ("coins", "worldData[1].progress", "choosenChar.color").
WorldData WorldDataFromJson(const Json& j, std::vector<std::string>* missing = nullptr);
CharData CharDataFromJson(const Json& j, std::vector<std::string>* missing = nullptr);
UserData UserDataFromJson(const Json& j, std::vector<std::string>* missing = nullptr);
/// The compact JSON text of the whole record, as it is saved.
std::string UserDataToText(const UserData& u);

/// The most levels a world can have: level and file numbers, and the sums made of them, stay far
/// inside the int range.
inline constexpr int MAX_LEVEL_COUNT = 100000;
/// The most rewarded videos a world can ask for.
inline constexpr int MAX_WORLD_PRICE = 1000;

/// Puts values that no play can give back in range, and returns one line for each change:
/// coins below 0; a character price below 0; a chosen character that is not in listChars (the
/// first owned one, or the first one, takes its place). A world's shape (levelCount outside
/// 1 ... MAX_LEVEL_COUNT, price above MAX_WORLD_PRICE, an empty unlockType or mode)
/// is taken from the shipped world of the same id in `shipped` (the nearest value in range when
/// there is none), and never so that the world's progress must fall: a repaired levelCount is at
/// least progress - 1. Then progress is held within 1 ... levelCount + 1 (levelCount + 1: every
/// level won) and generatedLevel within 1 ... levelCount.
std::vector<std::string> RepairUserData(UserData& u, const std::vector<std::shared_ptr<WorldData>>& shipped = {});

/// Copies into the JSON form of a record `into` every key of the record, its worlds (matched by
/// id, else by position), its characters and its chosen character that `into` lacks and `from`
/// holds. Returns the paths of the keys copied ("coins", "worldData[0].progress").
std::vector<std::string> FillMissingKeys(Json& into, const Json& from);

/// `coins` + `amount`, held within the int range instead of wrapping.
int AddCoins(int coins, long long amount);
