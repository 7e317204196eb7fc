#pragma once
// Read-only resources shipped with the game, looked up by a path without extension
// ("Kits/Levels/world_1/json/level_0", "DefaultData", "Sprites/Skins/0/body").
//
// Files are read through SDL's file access, so on Android the same code reads the APK's assets.
// A resource that does not exist is an empty result, not an error.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Resources {
public:
    /// Sets the resource root folder. Returns false when it is not a folder.
    static bool SetRoot(const std::string& dir);
    static const std::string& Root();
    /// Text of the first of path + ".json", path + ".txt", path itself that exists.
    static std::optional<std::string> LoadText(std::string_view path);
    /// The whole file path + ext for the first extension that exists (e.g. {".png", ".svg"}).
    struct Found {
        std::string file;       ///< the full file name that was read
        std::string extension;  ///< which of the extensions matched
        std::string bytes;
    };
    static std::optional<Found> Load(std::string_view path, std::initializer_list<std::string_view> extensions);
    static bool Exists(std::string_view path, std::initializer_list<std::string_view> extensions);
    /// Reads a file by its full name under the root; nothing when missing.
    static std::optional<std::string> ReadFile(std::string_view relativeFile);
};
