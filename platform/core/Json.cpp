#include "platform/core/Json.h"

#include <stdexcept>

namespace {
/// The offset of the first bracket that opens an array or object deeper than `limit`, or npos.
/// Brackets inside strings do not count. Text that is not JSON may be misjudged; the parser
/// refuses it anyway.
size_t FirstTooDeep(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            if (++depth > limit) return i;
        } else if ((ch == ']' || ch == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string_view::npos;
}
}  // namespace

Json ParseJson(std::string_view text, std::string_view source) {
    if (size_t at = FirstTooDeep(text, MAX_JSON_DEPTH); at != std::string_view::npos)
        throw std::runtime_error(std::string(source) + ": not valid JSON: nested deeper than " +
                                 std::to_string(MAX_JSON_DEPTH) + " levels at byte " + std::to_string(at));
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        throw std::runtime_error(std::string(source) + ": not valid JSON: " + e.what());
    }
}

std::string DumpJson(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }
