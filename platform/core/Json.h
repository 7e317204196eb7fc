#pragma once
// JSON documents, keys kept in insertion order; output is compact (no spaces).
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

using Json = nlohmann::ordered_json;

/// Arrays and objects nest at most this deep in a parsed document: far above any record, level
/// or asset, and low enough that building, copying and freeing a tree never runs out of stack.
inline constexpr int MAX_JSON_DEPTH = 64;

/// Parses `text`; throws std::runtime_error naming `source` (a file or resource) when it is not
/// JSON or nests deeper than MAX_JSON_DEPTH.
Json ParseJson(std::string_view text, std::string_view source);
/// Compact text: floats keep a decimal point (8 is written 8.0 when stored as a float).
std::string DumpJson(const Json& j);
