#include "data/UserData.h"

#include <stdexcept>

#include "data/JsonFields.h"
#include "data/SaveLoadController.h"

void WorldData::UnlockAd() {
    price = price - 1;
    if (price <= 0) {
        unlockedStatus = true;
        progress = 1;
    }
    SaveLoadController::LocalSaveJson();
}

Json ToJson(const WorldData& w) {
    Json j = Json::object();
    j["id"] = w.id;
    j["worldName"] = w.worldName;
    j["unlockedStatus"] = w.unlockedStatus;
    j["progress"] = w.progress;
    j["levelCount"] = w.levelCount;
    j["mode"] = w.mode;
    j["unlockType"] = w.unlockType;
    j["price"] = w.price;
    j["generatedLevel"] = w.generatedLevel;
    return j;
}

Json ToJson(const CharData& c) {
    Json j = Json::object();
    j["id"] = c.id;
    j["charName"] = c.charName;
    j["unlockedStatus"] = c.unlockedStatus;
    j["price"] = c.price;
    j["color"] = c.color;
    return j;
}

Json ToJson(const UserData& u) {
    Json j = Json::object();
    Json worlds = Json::array();
    for (const auto& w : u.worldData)
        if (w) worlds.push_back(ToJson(*w));
    j["worldData"] = std::move(worlds);
    j["coins"] = u.coins;
    Json chars = Json::array();
    for (const auto& c : u.listChars)
        if (c) chars.push_back(ToJson(*c));
    j["listChars"] = std::move(chars);
    j["choosenChar"] = u.choosenChar ? ToJson(*u.choosenChar) : Json(nullptr);
    j["minLevel"] = u.minLevel;
    j["completeTutor"] = u.completeTutor;
    j["soundActive"] = u.soundActive;
    j["musicActive"] = u.musicActive;
    return j;
}

std::string UserDataToText(const UserData& u) { return DumpJson(ToJson(u)); }

WorldData WorldDataFromJson(const Json& j) {
    RequireJsonObject(j, "world");
    WorldData w;
    ReadJsonField(j, "id", w.id);
    ReadJsonField(j, "worldName", w.worldName);
    ReadJsonField(j, "unlockedStatus", w.unlockedStatus);
    ReadJsonField(j, "progress", w.progress);
    ReadJsonField(j, "levelCount", w.levelCount);
    ReadJsonField(j, "mode", w.mode);
    ReadJsonField(j, "unlockType", w.unlockType);
    ReadJsonField(j, "price", w.price);
    ReadJsonField(j, "generatedLevel", w.generatedLevel);
    return w;
}

CharData CharDataFromJson(const Json& j) {
    RequireJsonObject(j, "character");
    CharData c;
    ReadJsonField(j, "id", c.id);
    ReadJsonField(j, "charName", c.charName);
    ReadJsonField(j, "unlockedStatus", c.unlockedStatus);
    ReadJsonField(j, "price", c.price);
    ReadJsonField(j, "color", c.color);
    return c;
}

UserData UserDataFromJson(const Json& j) {
    RequireJsonObject(j, "player record");
    UserData u;
    if (const Json* worlds = JsonArrayField(j, "worldData"))
        for (const Json& w : *worlds) u.worldData.push_back(std::make_shared<WorldData>(WorldDataFromJson(w)));
    ReadJsonField(j, "coins", u.coins);
    if (const Json* chars = JsonArrayField(j, "listChars"))
        for (const Json& c : *chars) u.listChars.push_back(std::make_shared<CharData>(CharDataFromJson(c)));
    if (auto it = j.find("choosenChar"); it != j.end() && !it->is_null())
        u.choosenChar = std::make_shared<CharData>(CharDataFromJson(*it));
    ReadJsonField(j, "minLevel", u.minLevel);
    ReadJsonField(j, "completeTutor", u.completeTutor);
    ReadJsonField(j, "soundActive", u.soundActive);
    ReadJsonField(j, "musicActive", u.musicActive);
    return u;
}
