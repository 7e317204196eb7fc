#pragma once
// Read-only resources shipped with the game, looked up by a path without extension
// ("Kits/Levels/world_1/json/level_0", "DefaultData", "Sprites/Skins/0/body").
//
// Every resource read (level files, data, pictures, sounds, fonts, the splash clip) comes through
// here, and from here through one source: by default SDL's file access under the root, which on
// Android reads the APK's assets (the root is then "", and there is no folder on disk to look
// at). Tests and tools may put another source behind the same calls (a memory table, a zip).
// A resource that does not exist is an empty result, not an error.
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Where resource files come from. `file` is a full file name relative to the root, already
/// checked to stay inside it (no "..", not absolute).
class ResourceSource {
public:
    virtual ~ResourceSource() = default;
    /// The whole file, or nothing when there is no such file.
    virtual std::optional<std::string> Read(const std::string& file) = 0;
    /// Whether the file exists (without reading it, where the source can tell).
    virtual bool Exists(const std::string& file) { return Read(file).has_value(); }
};

class Resources {
public:
    /// Sets the resource root for SDL's file access: a folder, or a root that is not a folder on
    /// disk but under which SDL opens `probe` (Android's assets: ""). Returns false, keeping the
    /// old root, when it is neither. A source set with SetSource stays in front of it.
    static bool SetRoot(const std::string& root, std::string_view probe = {});
    static const std::string& Root();
    /// Puts `source` behind every read (nullptr: SDL's file access under Root() again).
    static void SetSource(std::shared_ptr<ResourceSource> source);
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
