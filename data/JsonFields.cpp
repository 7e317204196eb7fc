/*
 * The field readers look their key up, return early when it is absent, check the stored type and
 * only then assign. A failed check throws through WrongType first, so the output keeps its earlier
 * value.
 */
#include "data/JsonFields.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace {
[[noreturn]] void WrongType(const char* key, const char* expected, const Json& v) {
    throw std::runtime_error(std::string("key \"") + key + "\": expected " + expected + ", found " + v.type_name());
}
}  // namespace

// On a non-object, find gives end, so without this check the readers below would take every key as
// missing.
const Json& RequireJsonObject(const Json& j, const char* what) {
    if (!j.is_object()) throw std::runtime_error(std::string(what) + ": expected an object, found " + j.type_name());
    return j;
}

void ReadJsonField(const Json& j, const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // Unsigned values also count as integers, so they are tested first: read as int64_t,
    // 18446744073709551615 would become -1 and pass. 2147483648 is refused here, -5 takes the next
    // branch and 3.0 the last.
    if (it->is_number_unsigned()) {
        uint64_t v = it->get<uint64_t>();
        if (v > uint64_t(std::numeric_limits<int32_t>::max())) WrongType(key, "a 32-bit integer", *it);
        out = int(v);
    } else if (it->is_number_integer()) {
        int64_t v = it->get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            WrongType(key, "a 32-bit integer", *it);
        out = int(v);
    } else {
        WrongType(key, "an integer", *it);
    }
}

void ReadJsonField(const Json& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_boolean()) WrongType(key, "true or false", *it);
    out = it->get<bool>();
}

void ReadJsonField(const Json& j, const char* key, float& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_number()) WrongType(key, "a number", *it);
    // A double beyond the float range has no float value (converting it is undefined).
    double v = it->get<double>();
    // The negated test also refuses NaN, which fails every ordered comparison; 1e39 is refused as
    // too large.
    if (!(std::fabs(v) <= double(std::numeric_limits<float>::max())))
        WrongType(key, "a number within the float range", *it);
    out = static_cast<float>(v);
}

void ReadJsonField(const Json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_string()) WrongType(key, "a string", *it);
    out = it->get<std::string>();
}

const Json* JsonArrayField(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) return nullptr;
    if (!it->is_array()) WrongType(key, "an array", *it);
    // Points into j, so it is valid only while j lives unchanged.
    return &*it;
}
