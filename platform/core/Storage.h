#pragma once
// The per-user writable data directory.
//
// Paths given to these functions are relative to Root() (a leading "/" is not allowed, and no
// part may be ".."), or absolute paths inside Root(). Whole-file writes are atomic and durable:
// the text goes to a temporary file in the same folder (looping on short writes), which is
// flushed to disk, renamed over the old file, and the folder is flushed. Any failure throws a
// StorageError naming the path and leaves the old file as it was.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

class StorageError : public std::runtime_error {
public:
    explicit StorageError(const std::string& what, int code = 0) : std::runtime_error(what), code_(code) {}
    /// The system's error number (ENOSPC: the disk is full), or 0.
    int code() const { return code_; }
private:
    int code_;
};

class Storage {
public:
    /// Sets the data directory (created when missing). Throws StorageError when it cannot be made;
    /// then there is no data directory (Root() is empty) and every file access fails.
    static void SetRoot(const std::string& dir);
    /// The data directory, always ending without a slash.
    static const std::string& Root();
    /// Root() + "/" + relative.
    static std::string PathOf(const std::string& relative);
    static bool Exists(const std::string& path);
    /// The whole file, or nothing when it does not exist. Throws StorageError when unreadable.
    static std::optional<std::string> ReadText(const std::string& path);
    static void WriteText(const std::string& path, const std::string& text);
    /// Makes `to` hold what `from` holds now, as atomically and durably as WriteText. Every write
    /// replaces a file whole and never changes one in place, so a second name for the same file
    /// is a copy that stays as it is: where the file system has hard links, `to` becomes one (no
    /// data is copied or flushed, only the folder); elsewhere the text is read and written.
    /// Returns false, changing nothing, when `from` does not exist. Throws StorageError otherwise.
    static bool KeepCopy(const std::string& from, const std::string& to);
    /// Creates the folder and its parents.
    static void CreateFolders(const std::string& path);
    /// Renames a file (same folder tree); throws StorageError on failure.
    static void Rename(const std::string& from, const std::string& to);
    static void Remove(const std::string& path);

    /// Steps of a write, for fault injection in tests.
    enum class Step { Open, Write, Flush, Rename, FlushFolder };
    /// When set, a step for which the function returns true fails as if the system had refused it.
    static void SetFaultInjector(std::function<bool(Step, const std::string& path)> f);
};
