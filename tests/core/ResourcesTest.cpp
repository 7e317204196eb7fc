// Where resources come from: SDL's file access under a root that need not be a folder on disk
// (Android's assets), or any other source behind the same calls.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>

#include "platform/core/Resources.h"
#include "tests/support/EngineTest.h"

namespace {
class MemoryTable final : public ResourceSource {
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> reads;
    std::optional<std::string> Read(const std::string& file) override {
        reads.push_back(file);
        auto it = files.find(file);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
};

class ResourceSourceTest : public EngineTest {
protected:
    void TearDown() override {
        Resources::SetSource(nullptr);
        EngineTest::TearDown();
    }
};

TEST_F(ResourceSourceTest, EveryCallReadsThroughTheSourceSet) {
    auto table = std::make_shared<MemoryTable>();
    table->files = {{"Data.json", "{\"a\":1}"}, {"Sprites/x.svg", "<svg/>"}, {"notes.txt", "hi"}};
    Resources::SetSource(table);
    EXPECT_EQ(Resources::LoadText("Data"), "{\"a\":1}");
    EXPECT_EQ(Resources::LoadText("notes"), "hi");
    auto found = Resources::Load("Sprites/x", {".png", ".svg"});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->extension, ".svg");
    EXPECT_EQ(found->file, "Sprites/x.svg");
    EXPECT_TRUE(Resources::Exists("Sprites/x", {".png", ".svg"}));
    EXPECT_FALSE(Resources::Exists("Sprites/y", {".png", ".svg"}));
    EXPECT_FALSE(Resources::LoadText("DefaultData"));  // on disk, but not in the table
    // Paths that leave the root never reach the source.
    table->reads.clear();
    for (const char* bad : {"../etc/passwd", "/etc/passwd", "a/../../b", ""})
        EXPECT_FALSE(Resources::ReadFile(bad)) << bad;
    EXPECT_TRUE(table->reads.empty());
    // nullptr: SDL's files under the root again.
    Resources::SetSource(nullptr);
    EXPECT_TRUE(Resources::LoadText("DefaultData"));
}

// A root that is not a folder on disk is taken when SDL opens the probe under it (an APK's
// assets have the root ""); one where it does not is refused and the old root stays.
TEST_F(ResourceSourceTest, ARootThatIsNoFolderIsTakenWhenSdlOpensFilesUnderIt) {
    const std::string before = Resources::Root();
    EXPECT_FALSE(Resources::SetRoot(dataDir + "/no-such-folder", "DefaultData.json"));
    EXPECT_FALSE(Resources::SetRoot(dataDir + "/no-such-folder"));
    EXPECT_EQ(Resources::Root(), before);

    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_EQ(chdir(SWITCHBACK_RESOURCES_DIR), 0);
    bool taken = Resources::SetRoot("", "DefaultData.json");
    bool refused = !Resources::SetRoot("", "NoSuchFile.json");
    std::optional<std::string> text = Resources::LoadText("DefaultData");
    bool exists = Resources::Exists("Sprites/Skins/0/body", {".png", ".svg"});
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_TRUE(taken);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(text && !text->empty());
    EXPECT_TRUE(exists);
    EXPECT_TRUE(Resources::Root().empty());
}
}  // namespace
