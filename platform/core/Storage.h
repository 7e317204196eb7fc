#pragma once
// The per-user writable data directory.
//
// Paths given to these functions are relative to Root() (a leading "/" is not allowed, and no
// part may be ".."), or absolute paths inside Root(). Whole-file writes are atomic and durable:
// the text goes to a temporary file in the same folder (looping on short writes), which is
// flushed to disk, renamed over the old file, and the folder is flushed. Any failure throws a
// StorageError naming the path and leaves the old file as it was.
//
// Writes that a running frame must not wait for go to the writer: one thread that takes whole
// texts (or whole jobs) in the order they were handed over and writes them with the same steps.
// Its outcome comes back on the main thread: `done` runs in the first frame after the write landed
// (Storage::DeliverFinished, called by the engine each frame), or in WaitForWrites. Until its
// outcome is delivered (landed or failed), ReadText and Exists on the main thread see the newest
// text handed over for a path, so a failure is handled before a read can find the file missing.
// Every synchronous change (WriteText, KeepCopy, Rename, Remove) first waits for the writer, so a
// later save of a file never lands before an earlier one, and then supersedes any text still
// waiting for its outcome.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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
    /// The whole file, or nothing when it does not exist. A read that fails for a reason that may
    /// pass (EIO, EACCES, EAGAIN...) is tried again a few times over about 35 ms; throws
    /// StorageError when the file still cannot be read (code(): the system's error number).
    static std::optional<std::string> ReadText(const std::string& path);
    /// True for the errors of a read that say what is in the way rather than that the disk or
    /// the access failed: a folder or a symbolic link loop where a file belongs. Such an entry
    /// holds no text, so it can be set aside as a damaged file would be.
    static bool IsNotAFile(int code);

    /// Takes the data folder for this process: a lock on "<root>/game.lock", held until the
    /// process ends (the kernel drops it when the process dies, so a crash leaves no stale lock).
    /// Taken: true. Another process holds it: false, with `error` empty. The lock cannot be taken
    /// at all (a folder that cannot be written): true, with `error` saying why (the game plays
    /// on; its saves will tell the player). Taking the same root again in this process is true.
    static bool LockRoot(std::string& error);
    /// Releases the lock taken by LockRoot (tests; the process's end does it otherwise).
    static void UnlockRoot();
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

    /// What a write handed to the writer reports: `error` empty on success, else the error's
    /// text and `code` its system error number (StorageError::code, 0 when there is none).
    using Done = std::function<void(const std::string& error, int code)>;
    /// Writes `text` to `path` on the writer, as WriteText would. A bad path fails at once (throws).
    static void WriteTextAsync(const std::string& path, std::string text, Done done = nullptr);
    /// A text that a job will write, seen by ReadText/Exists until the job has run.
    struct PendingText {
        std::string path;
        std::string text;
    };
    /// Runs `job` on the writer (it may call the synchronous functions above, which then do not
    /// wait; it must not touch game state). `texts` are what it will leave in place. With
    /// `afterPrevious`, the job is skipped, and reports the earlier error, when the job handed over
    /// just before it failed (a record that names a level file is not saved without the file).
    static void RunAsync(std::vector<PendingText> texts, std::function<void()> job, Done done = nullptr,
                         bool afterPrevious = false);
    /// Blocks until every write handed over has landed, then runs their `done` callbacks; again
    /// while those hand over more.
    static void WaitForWrites();
    /// Runs the `done` callbacks of the writes that have landed (the engine calls it each frame).
    static void DeliverFinished();
    /// Writes handed over and not yet landed.
    static size_t PendingWrites();

    /// Removes temporary files that a process killed in the middle of a write left in `folder`
    /// (relative to Root(), "" for Root() itself): names "<file>.tmp<pid>-<n>" whose process is not
    /// this one. Returns how many were removed.
    static int RemoveStaleTemporaries(const std::string& folder = "");

    /// Steps of a file access, for fault injection in tests: the four of a write, the folder
    /// flush, and the open and each read of ReadText.
    enum class Step { Open, Write, Flush, Rename, FlushFolder, ReadOpen, Read };
    /// When set, a step for which the function returns an error number other than 0 fails with
    /// it, as if the system had refused it. Waits for the writer first; the injector is also
    /// asked on the writer's thread.
    static void SetFaults(std::function<int(Step, const std::string& path)> f);
    /// The same with each step's usual error: EACCES to open, ENOSPC to write, EIO otherwise.
    static void SetFaultInjector(std::function<bool(Step, const std::string& path)> f);
    /// When set, called on the handing thread with the full path of each text handed to the writer
    /// (tests see what a frame handed over, and in which order).
    static void SetHandOverObserver(std::function<void(const std::string& path)> f);
    /// When set, link() in KeepCopy fails with the errno it returns (0: link normally).
    static void SetLinkFault(std::function<int(const std::string& from, const std::string& to)> f);
};
