// The frame-time report, and the frame loop of a steady scene allocating nothing with it on.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/FrameTimes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics2D.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineTest.h"

namespace {
// Marks chosen updates so the report has known events: the third gets "chain" and then "save", the
// fifth "save" alone.
struct Marking : Cloneable<Marking> {
    int frame = 0;
    void Update() override {
        if (++frame == 3) FrameTimes::Mark("chain");
        if (frame == 3 || frame == 5) FrameTimes::Mark("save");
    }
};

// A runner-like trigger that moves every frame past a row of still coins on a floor.
struct Mover : Cloneable<Mover> {
    // Must point at the test's counter before the first trigger contact, as it is dereferenced
    // unchecked.
    int* entered = nullptr;
    // Coins stand 2 apart, so at 0.05 a frame the runner reaches a new one about every 40 frames.
    void Update() override { gameObject()->localPosition.x += 0.05f; }
    void OnTriggerEnter2D(GameObject&) override { ++*entered; }
};

class FrameTimesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::ClearRegistry();
        SceneManager::Register("Play", [](Scene&) { GameObject::Create("root")->AddComponent<Marking>(); });
        file = dataDir + "/frames.csv";
    }
    // FrameTimes and the scene registry are static and outlive the test. The level source captures
    // a local of the test by reference, so it must be cleared before another frame could call it.
    void TearDown() override {
        FrameTimes::Finish();
        FrameTimes::SetLevelSource(nullptr);
        SceneManager::ClearRegistry();
        EngineTest::TearDown();
    }
    std::vector<std::string> Lines() const {
        std::ifstream in(file);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    std::string file;
};

TEST_F(FrameTimesTest, OneLinePerFrameWithItsEventsAndASummaryByKind) {
    std::string error;
    ASSERT_TRUE(FrameTimes::Start(file, error)) << error;
    int level = 7;
    // Captured by reference, so the later change to 8 shows up in the rows written after it.
    FrameTimes::SetLevelSource([&level] { return level; });
    SceneManager::LoadScene("Play");
    Step();  // builds the scene: "load"
    Step();  // its first frame: Marking starts and updates (frame 1)
    Step(3);
    level = 8;
    Step(2);
    FrameTimes::Finish();
    std::vector<std::string> lines = Lines();
    // One header and 1 + 1 + 3 + 2 = 7 frames. The assert also guards the indexing below.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "frame,level,cpu_us,wall_us,events");
    std::vector<std::string> events;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::stringstream row(lines[i]);
        std::string frame, lv, cpu, wall, ev;
        std::getline(row, frame, ',');
        std::getline(row, lv, ',');
        std::getline(row, cpu, ',');
        std::getline(row, wall, ',');
        // Reads without a delimiter to take the rest of the row; a frame without events leaves
        // this empty.
        std::getline(row, ev);
        EXPECT_GT(std::stod(frame), 0);
        EXPECT_GE(std::stod(cpu), 0);
        EXPECT_GE(std::stod(wall), 0);
        // Rows 1 to 5 come from the steps made while level was 7, the last two from after the
        // change.
        EXPECT_EQ(lv, i <= 5 ? "7" : "8") << lines[i];
        events.push_back(ev);
    }
    // The load frame has no update of Marking, so update n lands in row n + 1: update 3 is the
    // fourth entry and update 5 the sixth.
    EXPECT_EQ(events, (std::vector<std::string>{"load", "", "", "chain;save", "", "save", ""}));
    std::string summary = FrameTimes::Summary();
    // The counts add up to 8 for 7 frames, because the frame with both marks counts under chain
    // and under save. The three running frames are the ones with no event, apart from the first
    // frame.
    for (const char* kind :
         {"frame times: running frames 3,", "frame times: first frames 1,", "frame times: load frames 1,",
          "frame times: chain frames 1,", "frame times: save frames 2,"})
        EXPECT_NE(summary.find(kind), std::string::npos) << kind << "\n" << summary;
    EXPECT_TRUE(Logged("frame times: save frames 2, cpu us median"));
    EXPECT_TRUE(Logged("frame times written to " + file));
}

TEST_F(FrameTimesTest, AFileThatCannotBeOpenedIsAnErrorAndOffWritesNothing) {
    std::string error;
    // The parent folders do not exist, so opening fails and the error must name the path.
    EXPECT_FALSE(FrameTimes::Start(dataDir + "/no/such/folder/f.csv", error));
    EXPECT_NE(error.find("no/such/folder/f.csv"), std::string::npos) << error;
    EXPECT_FALSE(FrameTimes::Recording());
    Step(3);
    // With no recording started, marking and finishing must be harmless and log nothing.
    FrameTimes::Mark("save");
    FrameTimes::Finish();
    EXPECT_FALSE(Logged("frame times"));
}

// The running frame of a scene where only the runner moves: after the first frames nothing is
// allocated, with the report on (lines buffered, histograms made up front).
TEST_F(FrameTimesTest, ASteadyFrameAllocatesNothingWithTheReportOn) {
    Physics2D::Install();
    std::string error;
    ASSERT_TRUE(FrameTimes::Start(file, error)) << error;
    int entered = 0;
    GameObject* level = GameObject::Create("level");
    GameObject* floor = GameObject::Create("floor", level);
    floor->AddComponent<BoxCollider2D>()->size = {400, 1};
    for (int i = 0; i < 200; ++i) {
        GameObject* coin = GameObject::Create("coin", level);
        coin->localPosition = {2.f * float(i), 1, 0};
        auto* c = coin->AddComponent<BoxCollider2D>();
        c->size = {0.5f, 0.5f};
        c->isTrigger = true;
        c->Rebuild();
    }
    GameObject* runner = GameObject::Create("runner");
    runner->localPosition = {-1, 1, 0};
    auto* rc = runner->AddComponent<BoxCollider2D>();
    rc->isTrigger = true;
    rc->Rebuild();
    runner->AddComponent<Mover>()->entered = &entered;
    // Takes the runner from x = -1 to about 5, past the first coins, so contact handling has
    // already run before the count starts.
    Step(120);  // buffers grow to their size
    int before = entered;
    // 600 frames carry the runner another 30 units, past about 15 coins. The lambda captures
    // nothing and calls Engine::Frame directly, so only the frame itself is measured.
    EXPECT_EQ(allocation_counter::Count([] {
                  for (int i = 0; i < 600; ++i) Engine::Frame(1.0 / 60);
              }),
              0);
    // Without this, a count of zero could just mean that no trigger fired.
    EXPECT_GT(entered, before) << "the runner met coins while counting";
}
}  // namespace
