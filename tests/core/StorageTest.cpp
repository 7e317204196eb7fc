#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Storage.h"
#include "tests/support/EngineTest.h"

namespace {
class StorageTest : public EngineTest {};

TEST_F(StorageTest, WriteReadRoundTripAndMissingFile) {
    EXPECT_FALSE(Storage::ReadText("none.json").has_value());
    Storage::CreateFolders("a/b");
    Storage::WriteText("a/b/x.json", "hello");
    EXPECT_TRUE(Storage::Exists("a/b/x.json"));
    EXPECT_EQ(Storage::ReadText("a/b/x.json").value(), "hello");
    Storage::WriteText("a/b/x.json", "second");
    EXPECT_EQ(Storage::ReadText(Storage::PathOf("a/b/x.json")).value(), "second");
    // No temporary files are left behind.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dataDir + "/a/b")) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(StorageTest, FailureAtAnyStepLeavesTheOldContentAndNamesThePath) {
    const Storage::Step steps[] = {Storage::Step::Open, Storage::Step::Write, Storage::Step::Flush,
                                   Storage::Step::Rename};
    Storage::WriteText("user.json", "old");
    for (Storage::Step step : steps) {
        Storage::SetFaultInjector([step](Storage::Step s, const std::string&) { return s == step; });
        try {
            Storage::WriteText("user.json", "new content");
            ADD_FAILURE() << "no error for step " << int(step);
        } catch (const StorageError& e) {
            EXPECT_NE(std::string(e.what()).find("user.json"), std::string::npos) << e.what();
        }
        Storage::SetFaultInjector(nullptr);
        EXPECT_EQ(Storage::ReadText("user.json").value(), "old") << int(step);
    }
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dataDir)) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

// A kept copy holds the content at the time it was made, whatever later writes do to the
// original; a failed step leaves the old copy; a missing original changes nothing.
TEST_F(StorageTest, KeptCopyStaysAsItWasAndFailsCleanly) {
    EXPECT_FALSE(Storage::KeepCopy("user.json", "user.json.bak"));
    EXPECT_FALSE(Storage::Exists("user.json.bak"));
    Storage::WriteText("user.json", "first");
    ASSERT_TRUE(Storage::KeepCopy("user.json", "user.json.bak"));
    Storage::WriteText("user.json", "second");
    EXPECT_EQ(Storage::ReadText("user.json.bak").value(), "first");
    EXPECT_EQ(Storage::ReadText("user.json").value(), "second");
    ASSERT_TRUE(Storage::KeepCopy("user.json", "user.json.bak"));
    Storage::WriteText("user.json", "third");
    EXPECT_EQ(Storage::ReadText("user.json.bak").value(), "second");

    for (Storage::Step step : {Storage::Step::Open, Storage::Step::Rename}) {
        Storage::SetFaultInjector([step](Storage::Step s, const std::string&) { return s == step; });
        EXPECT_THROW(Storage::KeepCopy("user.json", "user.json.bak"), StorageError) << int(step);
        Storage::SetFaultInjector(nullptr);
        EXPECT_EQ(Storage::ReadText("user.json.bak").value(), "second") << int(step);
    }
    EXPECT_THROW(Storage::KeepCopy("user.json", "../outside"), StorageError);
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dataDir)) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 2);  // no temporary names left
}

TEST_F(StorageTest, ReadOnlyFolderIsAnErrorAndPathsCannotLeaveTheRoot) {
    Storage::CreateFolders("ro");
    Storage::WriteText("ro/f.txt", "keep");
    if (geteuid() != 0) {  // root ignores permission bits
        chmod((dataDir + "/ro").c_str(), 0555);
        EXPECT_THROW(Storage::WriteText("ro/f.txt", "x"), StorageError);
        chmod((dataDir + "/ro").c_str(), 0755);
        EXPECT_EQ(Storage::ReadText("ro/f.txt").value(), "keep");
    }
    EXPECT_THROW(Storage::WriteText("../escape.txt", "x"), StorageError);
    EXPECT_THROW(Storage::ReadText("/etc/passwd"), StorageError);
}
// --- the writer ---

int CountFiles(const std::string& dir) {
    int files = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir)) files += e.is_regular_file();
    return files;
}

// Writes handed over land in order: reads see the newest text at once, the file ends with the
// last one, and every done runs on this thread with its outcome, in the order handed over.
TEST_F(StorageTest, HandedOverWritesLandInOrderAndReadsSeeTheNewestText) {
    std::vector<std::string> outcomes;
    Storage::WriteText("user.json", "v0");
    for (int i = 1; i <= 50; ++i) {
        Storage::WriteTextAsync("user.json", "v" + std::to_string(i), [&outcomes, i](const std::string& error, int) {
            outcomes.push_back(std::to_string(i) + ":" + error);
        });
        EXPECT_EQ(Storage::ReadText("user.json").value(), "v" + std::to_string(i));
    }
    Storage::WriteTextAsync("new/level.json", "made", nullptr);  // a missing folder is an error
    Storage::CreateFolders("world");
    Storage::WriteTextAsync("world/level_3.json", "tiles");
    EXPECT_TRUE(Storage::Exists("world/level_3.json"));
    EXPECT_EQ(Storage::ReadText("world/level_3.json").value(), "tiles");
    Storage::WaitForWrites();
    EXPECT_EQ(Storage::PendingWrites(), 0u);
    ASSERT_EQ(outcomes.size(), 50u);
    for (int i = 1; i <= 50; ++i) EXPECT_EQ(outcomes[size_t(i - 1)], std::to_string(i) + ":");
    std::ifstream in(dataDir + "/user.json");
    std::string onDisk((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(onDisk, "v50");
    EXPECT_FALSE(Storage::Exists("new/level.json"));
    EXPECT_EQ(CountFiles(dataDir), 2) << "no temporary files";
    EXPECT_THROW(Storage::WriteTextAsync("../out.json", "x"), StorageError);
}

// A failure comes back to the main thread, naming the file, in the first frame after it landed;
// the old file stays; a job that follows a failed one can be made to wait on it; a synchronous
// write after handed-over ones lands after them.
TEST_F(StorageTest, FailuresComeBackInTheNextFrameAndAFollowingJobCanDependOnThem) {
    Storage::WriteText("level_3.json", "old level");
    Storage::WriteText("user.json", "old record");
    Storage::SetFaultInjector([](Storage::Step s, const std::string& path) {
        return s == Storage::Step::Flush && path.find("level_") != std::string::npos;
    });
    std::string levelError = "not called", recordError = "not called", laterError = "not called";
    int levelCode = 0;
    Storage::WriteTextAsync("level_3.json", "new level", [&](const std::string& e, int code) {
        levelError = e;
        levelCode = code;
    });
    Storage::RunAsync(
        {{"user.json", "new record"}}, [] { Storage::WriteText("user.json", "new record"); },
        [&](const std::string& e, int) { recordError = e; }, true);
    Storage::RunAsync(
        {{"user.json", "later record"}}, [] { Storage::WriteText("user.json", "later record"); },
        [&](const std::string& e, int) { laterError = e; }, false);
    EXPECT_EQ(Storage::ReadText("user.json").value(), "later record");
    while (Storage::PendingWrites() > 0) std::this_thread::yield();
    EXPECT_EQ(levelError, "not called") << "outcomes wait for a frame on the main thread";
    Step();
    EXPECT_NE(levelError.find("level_3.json"), std::string::npos) << levelError;
    EXPECT_EQ(levelCode, EIO) << "the system's error number comes back too (a full disk is told apart)";
    EXPECT_NE(recordError.find("not written after an earlier failure"), std::string::npos) << recordError;
    EXPECT_EQ(laterError, "");
    Storage::SetFaultInjector(nullptr);
    EXPECT_EQ(Storage::ReadText("level_3.json").value(), "old level");
    EXPECT_EQ(Storage::ReadText("user.json").value(), "later record");

    Storage::WriteTextAsync("user.json", "async");
    Storage::WriteText("user.json", "sync after it");
    Storage::WaitForWrites();
    EXPECT_EQ(Storage::ReadText("user.json").value(), "sync after it");
}

// A handed-over text stays what reads see until its outcome has been delivered on the main thread,
// even once the write has failed on the writer: the game handles the failure (keeps the level in
// memory) before any read can find the file missing. A synchronous write supersedes it, and
// waiting for the writer also waits for what a delivered outcome hands over.
TEST_F(StorageTest, ATextStaysPendingUntilItsOutcomeIsDeliveredAndWaitingCoversFollowUps) {
    Storage::WriteText("user.json", "old record");
    Storage::SetFaultInjector([](Storage::Step s, const std::string& path) {
        return s == Storage::Step::Write && path.find("level_") != std::string::npos;
    });
    bool failed = false;
    Storage::WriteTextAsync("level_4.json", "level text", [&](const std::string& e, int) { failed = !e.empty(); });
    while (Storage::PendingWrites() > 0) std::this_thread::yield();
    EXPECT_FALSE(std::filesystem::exists(dataDir + "/level_4.json")) << "the write failed";
    EXPECT_TRUE(Storage::Exists("level_4.json")) << "still pending: the failure is not delivered yet";
    EXPECT_EQ(Storage::ReadText("level_4.json").value_or("<none>"), "level text");
    Step();
    EXPECT_TRUE(failed);
    EXPECT_FALSE(Storage::Exists("level_4.json"));
    EXPECT_EQ(Storage::ReadText("level_4.json"), std::nullopt);
    Storage::SetFaultInjector(nullptr);

    // A landed text whose outcome is not delivered yet, then a synchronous write of the same file.
    Storage::WriteTextAsync("user.json", "async record");
    while (Storage::PendingWrites() > 0) std::this_thread::yield();
    Storage::WriteText("user.json", "sync record");
    EXPECT_EQ(Storage::ReadText("user.json").value(), "sync record");
    Storage::Remove("user.json");
    EXPECT_FALSE(Storage::Exists("user.json"));

    // An outcome that hands over the next write (the record after its level file).
    std::vector<std::string> landed;
    Storage::WriteTextAsync("level_5.json", "level", [&](const std::string& e, int) {
        landed.push_back("level_5" + e);
        Storage::WriteTextAsync("user.json", "names level 5",
                                [&](const std::string& e2, int) { landed.push_back("user" + e2); });
    });
    Storage::WaitForWrites();
    EXPECT_EQ(landed, (std::vector<std::string>{"level_5", "user"}));
    EXPECT_EQ(Storage::PendingWrites(), 0u);
    std::ifstream in(dataDir + "/user.json");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "names level 5");
}

// Where link() is refused for any reason but a missing source, the copy is made by writing the
// text, with the same result and no temporary file left.
TEST_F(StorageTest, AnyRefusedLinkFallsBackToACopy) {
    for (int err : {EACCES, EPERM, EXDEV, EMLINK, ENOTSUP, ENOSYS, EIO, EROFS, ENOSPC}) {
        SCOPED_TRACE(std::strerror(err));
        Storage::WriteText("user.json", "record " + std::to_string(err));
        Storage::SetLinkFault([err](const std::string&, const std::string&) { return err; });
        EXPECT_TRUE(Storage::KeepCopy("user.json", "user.json.bak"));
        Storage::SetLinkFault(nullptr);
        EXPECT_EQ(Storage::ReadText("user.json.bak").value(), "record " + std::to_string(err));
        Storage::WriteText("user.json", "next");
        EXPECT_EQ(Storage::ReadText("user.json.bak").value(), "record " + std::to_string(err)) << "a copy, not a name";
        EXPECT_EQ(CountFiles(dataDir), 2);
    }
    // The copy keeps the write's crash safety: a refused step leaves the old backup.
    Storage::WriteText("user.json.bak", "old backup");
    Storage::SetLinkFault([](const std::string&, const std::string&) { return EACCES; });
    Storage::SetFaultInjector([](Storage::Step s, const std::string& p) {
        return s == Storage::Step::Rename && p.find(".bak") != std::string::npos;
    });
    EXPECT_THROW(Storage::KeepCopy("user.json", "user.json.bak"), StorageError);
    Storage::SetFaultInjector(nullptr);
    EXPECT_EQ(Storage::ReadText("user.json.bak").value(), "old backup");
    // A missing source is still "nothing to copy".
    Storage::SetLinkFault([](const std::string&, const std::string&) { return ENOENT; });
    EXPECT_FALSE(Storage::KeepCopy("none.json", "none.json.bak"));
    EXPECT_TRUE(Storage::KeepCopy("user.json", "user.json.bak")) << "ENOENT with the source there: copied";
    Storage::SetLinkFault(nullptr);
    EXPECT_EQ(Storage::ReadText("user.json.bak").value(), "next");
}

// Temporary files of a process that is gone are removed; this process's, another live process's
// and names that only look alike are kept.
TEST_F(StorageTest, StaleTemporaryFilesOfDeadProcessesAreRemoved) {
    pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string deadPid = std::to_string(dead), me = std::to_string(::getpid()),
                      live = std::to_string(::getppid());
    Storage::CreateFolders("Kits/Levels/world_4/json");
    const std::vector<std::pair<std::string, bool>> cases = {
        {"user.json.tmp" + deadPid + "-1", false},
        {"user.json.bak.tmp" + deadPid + "-17", false},
        {"Kits/Levels/world_4/json/level_9.json.tmp" + deadPid + "-3", false},
        {"user.json.tmp" + me + "-2", true},
        {"user.json.tmp" + live + "-2", true},
        {"user.json", true},
        {"notes.tmp", true},
        {"user.json.tmp" + deadPid, true},
        {"user.json.tmpabc-1", true},
        {"user.json.tmp" + deadPid + "-x", true},
    };
    for (auto& [name, kept] : cases) std::ofstream(dataDir + "/" + name) << "x";
    EXPECT_EQ(Storage::RemoveStaleTemporaries(), 3);
    for (auto& [name, kept] : cases) EXPECT_EQ(std::filesystem::exists(dataDir + "/" + name), kept) << name;
}
}  // namespace

namespace {
// One game per data folder: a lock another process holds refuses this one; a holder that is
// killed leaves no lock behind.
TEST_F(StorageTest, TheDataFolderIsLockedByOneProcessAndAKilledHolderDoesNotBlock) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        std::string error;
        Storage::UnlockRoot();
        char ok = Storage::LockRoot(error) && error.empty() ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        for (;;) ::pause();  // holds the lock until it is killed
    }
    ::close(ready[1]);
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);  // the holder has its lock
    ::close(ready[0]);
    EXPECT_EQ(ok, 'y');

    Storage::UnlockRoot();
    std::string error;
    EXPECT_FALSE(Storage::LockRoot(error)) << "a second process on the same folder";
    EXPECT_EQ(error, "");

    ::kill(holder, SIGKILL);
    int status = 0;
    ::waitpid(holder, &status, 0);
    EXPECT_TRUE(Storage::LockRoot(error)) << "the killed holder's lock is gone";
    EXPECT_EQ(error, "");
    EXPECT_TRUE(Storage::LockRoot(error)) << "taken again by the same process";
    Storage::UnlockRoot();
}

// Reads that fail for a passing reason are tried again; what is in the way is reported at once.
TEST_F(StorageTest, AFailedReadIsTriedAgainAFewTimesBeforeItIsAnError) {
    Storage::WriteText("a.txt", "text");
    int calls = 0, failing = 2, error = EIO;
    Storage::SetFaults([&](Storage::Step step, const std::string& path) {
        if (step != Storage::Step::ReadOpen || path.find("a.txt") == std::string::npos) return 0;
        ++calls;
        return failing-- > 0 ? error : 0;
    });
    EXPECT_EQ(Storage::ReadText("a.txt").value_or(""), "text");
    EXPECT_EQ(calls, 3);
    calls = 0;
    failing = 100;
    error = EACCES;
    try {
        Storage::ReadText("a.txt");
        ADD_FAILURE() << "read while every try fails";
    } catch (const StorageError& e) {
        EXPECT_EQ(e.code(), EACCES);
        EXPECT_NE(std::string(e.what()).find("a.txt"), std::string::npos);
    }
    EXPECT_EQ(calls, 4);
    Storage::SetFaults(nullptr);
    std::filesystem::create_directories(dataDir + "/folder.txt");
    try {
        Storage::ReadText("folder.txt");
        ADD_FAILURE() << "a folder read as a file";
    } catch (const StorageError& e) {
        EXPECT_TRUE(Storage::IsNotAFile(e.code())) << e.code();
    }
}
}  // namespace
