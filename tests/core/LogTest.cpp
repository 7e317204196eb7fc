// The log's file: lines are written in batches (at the end of a frame, when the buffer fills, when
// the file is closed), an error line at once, and a crash still writes what was buffered.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "tests/support/EngineTest.h"

namespace {
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class LogFileTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        path = dataDir + "/run.log";
        Log::SetFile(path);
    }
    void TearDown() override {
        Log::SetFile("");
        EngineTest::TearDown();
    }
    std::string path;
};

TEST_F(LogFileTest, LinesWaitForTheEndOfTheFrame) {
    Log::Info("first");
    Log::Info("second");
    EXPECT_EQ(ReadAll(path), "");  // nothing written per line
    Step();
    EXPECT_EQ(ReadAll(path), "first\nsecond\n");
    Step();  // a frame without lines writes nothing more
    EXPECT_EQ(ReadAll(path), "first\nsecond\n");
}

TEST_F(LogFileTest, AnErrorLineIsWrittenAtOnceAfterTheLinesBeforeIt) {
    Log::Info("loading");
    Log::Error("exception in Update: boom");
    EXPECT_EQ(ReadAll(path), "loading\nexception in Update: boom\n");
}

TEST_F(LogFileTest, AnExceptionCaughtAtAFrameStepReachesTheFileAtOnce) {
    Engine::Guard("Update", [] { throw std::runtime_error("bad level"); });
    EXPECT_EQ(ReadAll(path), "exception in Update: bad level\n");
}

TEST_F(LogFileTest, AFullBufferIsWrittenAndNothingIsLost) {
    const std::string line(99, 'x');  // 100 bytes a line with its newline
    std::string expected;
    for (int i = 0; i < 2000; ++i) {
        Log::Info(line);
        expected += line + "\n";
    }
    const std::string early = ReadAll(path);
    EXPECT_FALSE(early.empty());  // 200 KB do not wait for the frame's end
    EXPECT_EQ(early, expected.substr(0, early.size()));
    Log::FlushFile();
    EXPECT_EQ(ReadAll(path), expected);
}

TEST_F(LogFileTest, ClosingTheFileWritesWhatWaits) {
    Log::Info("last words");
    Log::SetFile("");
    EXPECT_EQ(ReadAll(path), "last words\n");
}

TEST_F(LogFileTest, ACrashSignalStillWritesTheBufferedLines) {
    // The child process logs, then dies of a crash signal without a frame's end or an exit.
    EXPECT_EXIT(
        {
            Log::SetFile(path);
            Log::Info("before the crash");
            Log::Info("the very last line");
            std::raise(SIGABRT);
        },
        ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_EQ(ReadAll(path), "before the crash\nthe very last line\n");
}
}  // namespace
