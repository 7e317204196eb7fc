#include "data/UserData.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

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

namespace {
// The record is saved at every save point on the main thread, so its text is written directly
// rather than through a JSON tree; the output is the same as DumpJson(ToJson(u)).
void Put(std::string& out, int v) {
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;
    out.append(buf, end);
}
void Put(std::string& out, bool b) { out.append(b ? "true" : "false"); }
void PutString(std::string& out, const std::string& s) {
    bool plain = true;
    for (unsigned char ch : s)
        if (ch < 0x20 || ch >= 0x80) { plain = false; break; }
    if (!plain) {  // control characters and UTF-8 (valid or not): the serializer's own escaping
        out.append(DumpJson(Json(s)));
        return;
    }
    out.push_back('"');
    for (char ch : s) {
        if (ch == '"' || ch == '\\') out.push_back('\\');
        out.push_back(ch);
    }
    out.push_back('"');
}
void PutWorld(std::string& out, const WorldData& w) {
    out.append("{\"id\":"); Put(out, w.id);
    out.append(",\"worldName\":"); PutString(out, w.worldName);
    out.append(",\"unlockedStatus\":"); Put(out, w.unlockedStatus);
    out.append(",\"progress\":"); Put(out, w.progress);
    out.append(",\"levelCount\":"); Put(out, w.levelCount);
    out.append(",\"mode\":"); PutString(out, w.mode);
    out.append(",\"unlockType\":"); PutString(out, w.unlockType);
    out.append(",\"price\":"); Put(out, w.price);
    out.append(",\"generatedLevel\":"); Put(out, w.generatedLevel);
    out.push_back('}');
}
void PutChar(std::string& out, const CharData& c) {
    out.append("{\"id\":"); Put(out, c.id);
    out.append(",\"charName\":"); PutString(out, c.charName);
    out.append(",\"unlockedStatus\":"); Put(out, c.unlockedStatus);
    out.append(",\"price\":"); Put(out, c.price);
    out.append(",\"color\":"); PutString(out, c.color);
    out.push_back('}');
}
}  // namespace

std::string UserDataToText(const UserData& u) {
    std::string out;
    out.reserve(256 + 200 * u.worldData.size() + 120 * u.listChars.size());
    out.append("{\"worldData\":[");
    bool first = true;
    for (const auto& w : u.worldData) {
        if (!w) continue;
        if (!first) out.push_back(',');
        first = false;
        PutWorld(out, *w);
    }
    out.append("],\"coins\":"); Put(out, u.coins);
    out.append(",\"listChars\":[");
    first = true;
    for (const auto& c : u.listChars) {
        if (!c) continue;
        if (!first) out.push_back(',');
        first = false;
        PutChar(out, *c);
    }
    out.append("],\"choosenChar\":");
    if (u.choosenChar) PutChar(out, *u.choosenChar);
    else out.append("null");
    out.append(",\"minLevel\":"); Put(out, u.minLevel);
    out.append(",\"completeTutor\":"); Put(out, u.completeTutor);
    out.append(",\"soundActive\":"); Put(out, u.soundActive);
    out.append(",\"musicActive\":"); Put(out, u.musicActive);
    out.push_back('}');
    return out;
}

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
