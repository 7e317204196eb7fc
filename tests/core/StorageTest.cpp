#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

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
    for (auto& e : std::filesystem::directory_iterator(dataDir + "/a/b")) { (void)e; ++files; }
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
    for (auto& e : std::filesystem::directory_iterator(dataDir)) { (void)e; ++files; }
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
    for (auto& e : std::filesystem::directory_iterator(dataDir)) { (void)e; ++files; }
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
}  // namespace
