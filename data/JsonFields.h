#pragma once
// Strict reading of record fields from JSON: a key that is missing leaves the field at its
// construction value; a key whose value has the wrong type is an error naming the key, so a
// damaged document is never taken for a sound one.
#include <string>

#include "platform/core/Json.h"

/// The object `j`, or an error naming `what` when it is not one.
const Json& RequireJsonObject(const Json& j, const char* what);
/// Reads key `key` of object `j` into `out` when present; throws std::runtime_error when the value
/// has the wrong type (ints must be whole numbers within 32 bits, floats within the float range).
void ReadJsonField(const Json& j, const char* key, int& out);
void ReadJsonField(const Json& j, const char* key, bool& out);
void ReadJsonField(const Json& j, const char* key, float& out);
void ReadJsonField(const Json& j, const char* key, std::string& out);
/// The array under `key`, or nullptr when the key is missing; throws when it is not an array.
const Json* JsonArrayField(const Json& j, const char* key);
