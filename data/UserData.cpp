/*
 * Turns the player record into JSON and back, fills the gaps of one copy from another, and puts
 * impossible values back in range. Three field tables drive reading, the tree form, the saved text
 * and the filling, so a key is listed in one place and its type picks the branch that handles it.
 * Filling works on JSON trees, so it has to happen before UserDataFromJson builds the record,
 * while repair works on the finished record. Reading throws on a value of the wrong type; filling
 * and repair change what they can and return a list of it.
 */
#include "data/UserData.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <span>
#include <stdexcept>
#include <string_view>
#include <variant>

#include "data/JsonFields.h"
#include "data/SaveLoadController.h"
#include "platform/core/Log.h"

// The price is lowered before it is tested, so a price of 1 becomes 0 and unlocks on this call,
// while 3 becomes 2 and the world stays as it was. Each call that ends at 0 or below also puts
// progress at level 1.
void WorldData::UnlockAd() {
    price = price - 1;
    if (price <= 0) {
        unlockedStatus = true;
        progress = 1;
    }
    // This saves the running game's record, so the change reaches the disk only if this world is
    // an entry of that record. The result is not used: after a failed save the change stays in
    // memory for the next save.
    SaveLoadController::LocalSaveJson();
}

namespace {
using WorldList = std::vector<std::shared_ptr<WorldData>>;
using CharList = std::vector<std::shared_ptr<CharData>>;
using CharPtr = std::shared_ptr<CharData>;

// Each record's fields, listed once, in the order of its JSON keys. Reading, the tree form and
// the saved text all walk these tables; a missing key leaves the construction value.
template <class R>
struct Field {
    const char* key;
    // A pointer to the member, with its type kept in the variant. A new kind of field needs its
    // own alternative here, a Put overload, and a branch in RecordFromJson and RecordToJson unless
    // their plain last branch can handle it.
    std::variant<int R::*, bool R::*, std::string R::*, WorldList R::*, CharList R::*, CharPtr R::*> member;
};

// A line added here makes the field read, written and filled at once. Records saved before that
// lack the key, so they report it as missing and keep the construction value.
const Field<WorldData> WORLD_FIELDS[] = {
    {"id", &WorldData::id},
    {"worldName", &WorldData::worldName},
    {"unlockedStatus", &WorldData::unlockedStatus},
    {"progress", &WorldData::progress},
    {"levelCount", &WorldData::levelCount},
    {"mode", &WorldData::mode},
    {"unlockType", &WorldData::unlockType},
    {"price", &WorldData::price},
    {"generatedLevel", &WorldData::generatedLevel},
};

const Field<CharData> CHAR_FIELDS[] = {
    {"id", &CharData::id},       {"charName", &CharData::charName}, {"unlockedStatus", &CharData::unlockedStatus},
    {"price", &CharData::price}, {"color", &CharData::color},
};

const Field<UserData> USER_FIELDS[] = {
    {"worldData", &UserData::worldData},     {"coins", &UserData::coins},
    {"listChars", &UserData::listChars},     {"choosenChar", &UserData::choosenChar},
    {"minLevel", &UserData::minLevel},       {"completeTutor", &UserData::completeTutor},
    {"soundActive", &UserData::soundActive}, {"musicActive", &UserData::musicActive},
};

// The argument is a null pointer that is never followed: its type alone selects the table.
std::span<const Field<WorldData>> FieldsOf(const WorldData*) { return WORLD_FIELDS; }
std::span<const Field<CharData>> FieldsOf(const CharData*) { return CHAR_FIELDS; }
std::span<const Field<UserData>> FieldsOf(const UserData*) { return USER_FIELDS; }

/// Calls f(key, field) for each field of `r`, in key order.
template <class R, class F>
void ForEachField(R& r, F&& f) {
    using Plain = std::remove_const_t<R>;
    // For a const record r.*member is a const reference, so the same walk serves the writers and,
    // with a mutable record, the reader.
    for (const Field<Plain>& field : FieldsOf(static_cast<const Plain*>(nullptr)))
        std::visit([&](auto member) { f(field.key, r.*member); }, field.member);
}

// --- reading ---

template <class R>
R RecordFromJson(const Json& j, const char* what, const std::string& path, std::vector<std::string>* missing);

// A list that is there replaces the whole vector, even when it is empty; without one the vector
// keeps what it had. Entries are read with a path such as "worldData[1].", which the entry's own
// keys are added to.
template <class R>
void ReadList(const Json& j, const char* key, std::vector<std::shared_ptr<R>>& out, const char* what,
              const std::string& path, std::vector<std::string>* missing) {
    const Json* list = JsonArrayField(j, key);
    if (!list) return;
    out.clear();
    for (size_t i = 0; i < list->size(); ++i)
        out.push_back(std::make_shared<R>(
            RecordFromJson<R>((*list)[i], what, path + key + "[" + std::to_string(i) + "].", missing)));
}

template <class R>
R RecordFromJson(const Json& j, const char* what, const std::string& path, std::vector<std::string>* missing) {
    RequireJsonObject(j, what);
    R r;
    ForEachField(r, [&](const char* key, auto& value) {
        using T = std::remove_reference_t<decltype(value)>;
        // Only an absent key counts as missing. One that is present with null is not reported
        // here.
        if (missing && !j.contains(key)) missing->push_back(path + key);
        if constexpr (std::is_same_v<T, WorldList>) {
            ReadList(j, key, value, "world", path, missing);
        } else if constexpr (std::is_same_v<T, CharList>) {
            ReadList(j, key, value, "character", path, missing);
        } else if constexpr (std::is_same_v<T, CharPtr>) {
            // Null is a valid value here: it means no chosen character, and leaves the pointer
            // empty just as an absent key does.
            if (auto it = j.find(key); it != j.end() && !it->is_null())
                value =
                    std::make_shared<CharData>(RecordFromJson<CharData>(*it, "character", path + key + ".", missing));
        } else {
            ReadJsonField(j, key, value);
        }
    });
    return r;
}

// --- the tree form ---

template <class R>
Json RecordToJson(const R& r) {
    Json j = Json::object();
    ForEachField(r, [&](const char* key, const auto& value) {
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<T, WorldList> || std::is_same_v<T, CharList>) {
            Json list = Json::array();
            // Null entries are left out, so later entries move up: a list of A, null, B is written
            // as A, B. The text writer skips them too, which keeps both forms equal.
            for (const auto& e : value)
                if (e) list.push_back(RecordToJson(*e));
            j[key] = std::move(list);
        } else if constexpr (std::is_same_v<T, CharPtr>) {
            j[key] = value ? RecordToJson(*value) : Json(nullptr);
        } else {
            j[key] = value;
        }
    });
    return j;
}

// --- the saved text ---
// The record is saved at every save point on the main thread, so its text is written directly
// rather than through a JSON tree; the output is the same as DumpJson(ToJson(u)).

void Put(std::string& out, int v) {
    // The longest int, -2147483648, takes 11 characters, so the conversion always fits and its
    // error code needs no check.
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;
    out.append(buf, end);
}
void Put(std::string& out, bool b) { out.append(b ? "true" : "false"); }
void Put(std::string& out, const std::string& s) {
    bool plain = true;
    // The bytes are read as unsigned because a plain char may be signed, and then a UTF-8 byte
    // would be negative and never reach 0x80.
    for (unsigned char ch : s)
        if (ch < 0x20 || ch >= 0x80) {
            plain = false;
            break;
        }
    if (!plain) {  // control characters and UTF-8 (valid or not): the serializer's own escaping
        out.append(DumpJson(Json(s)));
        return;
    }
    out.push_back('"');
    for (char ch : s) {
        // In plain text only the quote and the backslash need escaping: a"b is written as "a\"b".
        if (ch == '"' || ch == '\\') out.push_back('\\');
        out.push_back(ch);
    }
    out.push_back('"');
}

// Lists and single characters call this before its body appears. The body has to stay below every
// Put overload, since those for int and bool are found only if declared before it.
template <class R>
void PutRecord(std::string& out, const R& r);

template <class T>
void Put(std::string& out, const std::vector<std::shared_ptr<T>>& list) {
    out.push_back('[');
    bool first = true;
    for (const auto& e : list) {
        if (!e) continue;
        // The comma depends on what was written, not on the index, so a null first entry leaves no
        // stray comma.
        if (!first) out.push_back(',');
        first = false;
        PutRecord(out, *e);
    }
    out.push_back(']');
}
void Put(std::string& out, const CharPtr& c) {
    if (c)
        PutRecord(out, *c);
    else
        out.append("null");
}

// The first field is preceded by the opening brace and each later one by a comma, giving
// {"id":3,"charName":"x" and so on. This relies on a table with at least one field. Keys are
// written without escaping, so they must hold no quotes, backslashes or control characters.
template <class R>
void PutRecord(std::string& out, const R& r) {
    char open = '{';
    ForEachField(r, [&](const char* key, const auto& value) {
        out.push_back(open);
        open = ',';
        out.push_back('"');
        out.append(key);
        out.append("\":");
        Put(out, value);
    });
    out.push_back('}');
}
}  // namespace

Json ToJson(const WorldData& w) { return RecordToJson(w); }
Json ToJson(const UserData& u) { return RecordToJson(u); }

std::string UserDataToText(const UserData& u) {
    std::string out;
    // An estimate that saves regrowing the string, not a limit: 3 worlds and 10 characters reserve
    // 256 + 600 + 1200 = 2056 bytes.
    out.reserve(256 + 200 * u.worldData.size() + 120 * u.listChars.size());
    PutRecord(out, u);
    return out;
}

WorldData WorldDataFromJson(const Json& j, std::vector<std::string>* missing) {
    return RecordFromJson<WorldData>(j, "world", "", missing);
}

CharData CharDataFromJson(const Json& j, std::vector<std::string>* missing) {
    return RecordFromJson<CharData>(j, "character", "", missing);
}

UserData UserDataFromJson(const Json& j, std::vector<std::string>* missing) {
    return RecordFromJson<UserData>(j, "player record", "", missing);
}

namespace {
template <class R>
void FillRecord(Json& into, const Json& from, const std::string& path, std::vector<std::string>& filled);

// The entries of a list of records: each one takes what it lacks from the entry of `from` with the
// same id, or, when it has no id, from the entry at the same position.
template <class R>
void FillList(Json& into, const Json& from, const std::string& path, std::vector<std::string>& filled) {
    // A value of the wrong type is left as it is: filling adds keys and never replaces a value.
    if (!into.is_array() || !from.is_array()) return;
    for (size_t i = 0; i < into.size(); ++i) {
        Json& e = into[i];
        if (!e.is_object()) continue;
        const Json* match = nullptr;
        // An entry whose id is not found in the other copy gets nothing, even if that copy has an
        // entry at the same position, because that would mix two different worlds. Of several
        // entries with the same id the first is used.
        if (auto id = e.find("id"); id != e.end()) {
            for (const Json& f : from)
                if (f.is_object())
                    if (auto fid = f.find("id"); fid != f.end() && *fid == *id) {
                        match = &f;
                        break;
                    }
        } else if (i < from.size()) {
            match = &from[i];
        }
        if (match) FillRecord<R>(e, *match, path + "[" + std::to_string(i) + "].", filled);
    }
}

// Walks the table rather than the keys of either tree, so keys unknown to the record are not
// copied. A null chosen character is not an object and so stays null.
template <class R>
void FillRecord(Json& into, const Json& from, const std::string& path, std::vector<std::string>& filled) {
    if (!into.is_object() || !from.is_object()) return;
    for (const Field<R>& field : FieldsOf(static_cast<const R*>(nullptr))) {
        auto source = from.find(field.key);
        if (source == from.end()) continue;
        auto target = into.find(field.key);
        if (target == into.end()) {
            // A missing key is copied with everything below it and reported as one path: a lost
            // list gives "worldData", not a path for each world. There is then nothing left to
            // fill inside it.
            into[field.key] = *source;
            filled.push_back(path + field.key);
            continue;
        }
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(std::declval<R&>().*member)>;
                // No record exists here; the member pointer is used only for its type, which tells
                // whether to go down into a list, a character or nothing.
                if constexpr (std::is_same_v<T, WorldList>)
                    FillList<WorldData>(*target, *source, path + field.key, filled);
                else if constexpr (std::is_same_v<T, CharList>)
                    FillList<CharData>(*target, *source, path + field.key, filled);
                else if constexpr (std::is_same_v<T, CharPtr>)
                    FillRecord<CharData>(*target, *source, path + field.key + ".", filled);
            },
            field.member);
    }
}
}  // namespace

std::vector<std::string> FillMissingKeys(Json& into, const Json& from) {
    std::vector<std::string> filled;
    FillRecord<UserData>(into, from, "", filled);
    return filled;
}

// Neither end wraps: 2147483647 plus 5 stays 2147483647. Cutting the amount to 2^40 does not alter
// the result, since any int plus or minus 2^40 is already outside the int range. A sum below 0 is
// returned as it is: 3 and -5 give -2.
int AddCoins(int coins, long long amount) {
    // Within the long long range: an int plus any amount that is itself an int sum.
    long long limit = 1LL << 40, sum = coins + std::clamp(amount, -limit, limit);
    return int(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

namespace {
// A value already in range adds no line, so an empty list means nothing was changed. The caller
// must pass low no greater than high, as std::clamp requires.
void Repair(std::vector<std::string>& lines, const std::string& what, int& value, int low, int high) {
    int repaired = std::clamp(value, low, high);
    if (repaired == value) return;
    lines.push_back(Format("{0} was {1}, out of range {2} ... {3}: set to {4}", what, value, low, high, repaired));
    value = repaired;
}

/// A shape field out of range takes `shippedValue` (the shipped world's, or the nearest in range).
template <class T>
void RepairShape(std::vector<std::string>& lines, const std::string& what, T& value, bool inRange,
                 const T& shippedValue, bool fromShipped) {
    if (inRange) return;
    lines.push_back(Format("{0} was {1}, out of range: set to {2}{3}", what, value, shippedValue,
                           fromShipped ? " (the shipped world's)" : ""));
    value = shippedValue;
}

void RepairWorldShape(std::vector<std::string>& lines, WorldData& w, const WorldData* shipped) {
    const std::string name = Format("world {0} ", w.id);
    const bool known = shipped != nullptr;
    // A damaged level count never takes progress back: the world keeps room for every level won.
    int count = known ? shipped->levelCount : std::clamp(w.levelCount, 1, MAX_LEVEL_COUNT);
    // Progress is still unrepaired here. With a shipped count of 20 and progress 31 the count
    // becomes 30, so the 30 levels won still fit; with progress 200001 it stops at 100000. The
    // count is used only if the saved one is out of range: a valid count that differs from the
    // shipped one is kept.
    count = std::clamp(std::max(count, w.progress - 1), 1, MAX_LEVEL_COUNT);
    RepairShape(lines, name + "levelCount", w.levelCount, w.levelCount >= 1 && w.levelCount <= MAX_LEVEL_COUNT, count,
                known);
    // Only the upper end is checked, as 0 and below mean no videos are left. A saved 5000 becomes
    // the shipped price, say 3, or 1000 when no shipped world is known.
    int price = known ? std::min(shipped->price, MAX_WORLD_PRICE) : MAX_WORLD_PRICE;
    RepairShape(lines, name + "price", w.price, w.price <= MAX_WORLD_PRICE, price, known);
    // The kinds of unlocking and of showing a world are open (the world list shows a kind it does
    // not know as locked, or by its name alone): only a blank one has lost its value.
    RepairShape(lines, name + "unlockType", w.unlockType, !w.unlockType.empty(),
                known && !shipped->unlockType.empty() ? shipped->unlockType : std::string("ad"), known);
    RepairShape(lines, name + "mode", w.mode, !w.mode.empty(),
                known && !shipped->mode.empty() ? shipped->mode : std::string("normal"), known);
}
}  // namespace

std::vector<std::string> RepairUserData(UserData& u, const std::vector<std::shared_ptr<WorldData>>& shipped) {
    std::vector<std::string> lines;
    Repair(lines, "coins", u.coins, 0, INT_MAX);
    for (const auto& w : u.worldData) {
        if (!w) continue;
        const WorldData* original = nullptr;
        // A shipped world with a level count out of range is passed over, which lets
        // RepairWorldShape take the shipped count without checking it.
        for (const auto& s : shipped)
            if (s && s->id == w->id && s->levelCount >= 1 && s->levelCount <= MAX_LEVEL_COUNT) {
                original = s.get();
                break;
            }
        // The shape comes first because the two ranges below are built from levelCount. Once it is
        // at least 1, neither range can be upside down.
        RepairWorldShape(lines, *w, original);
        const std::string name = Format("world {0} ", w->id);
        // levelCount + 1 is the progress of a world whose every level has been won.
        Repair(lines, name + "progress", w->progress, 1, w->levelCount + 1);
        Repair(lines, name + "generatedLevel", w->generatedLevel, 1, w->levelCount);
    }
    for (const auto& c : u.listChars)
        if (c) Repair(lines, Format("character {0} price", c->id), c->price, 0, INT_MAX);
    // After a read the chosen character is an object of its own, not the list's entry, so
    // repairing the list does not reach it.
    if (u.choosenChar) Repair(lines, "chosen character price", u.choosenChar->price, 0, INT_MAX);

    // Characters are compared by id alone; a chosen copy whose other fields differ from the list
    // still counts as known.
    auto known = [&u](const CharData& c) {
        return std::any_of(u.listChars.begin(), u.listChars.end(), [&c](const auto& e) { return e && e->id == c.id; });
    };
    // With an empty list there is nothing to choose from, and the chosen character is kept as it
    // is.
    if (!u.listChars.empty() && (!u.choosenChar || !known(*u.choosenChar))) {
        std::shared_ptr<CharData> pick;
        for (const auto& c : u.listChars)
            if (c && c->unlockedStatus) {
                pick = c;
                break;
            }
        // When no character is unlocked the first entry is taken, still locked. If that entry is
        // null, the choice is left alone and no line is added.
        if (!pick) pick = u.listChars.front();
        if (pick) {
            lines.push_back(Format("the chosen character {0} is not one of the characters: set to {1}",
                                   u.choosenChar ? std::to_string(u.choosenChar->id) : std::string("(none)"),
                                   pick->id));
            // A copy, as after a read: later changes to the list's entry do not show in the chosen
            // character.
            u.choosenChar = std::make_shared<CharData>(*pick);
        }
    }
    return lines;
}
