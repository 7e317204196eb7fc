#pragma once
// Running the switchback program from end-to-end tests: offscreen video, silent audio, a fixed
// seed, and the --log file read back line by line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/EngineTest.h"

struct ProgramRun {
    int exitCode = -1;
    std::string out;               ///< stdout and stderr
    std::vector<std::string> log;  ///< the --log file's lines
    /// Index of the first log line at or after `from` that contains `text`, or -1.
    long Find(const std::string& text, long from = 0) const;
};

/// The whole file, or "" when it cannot be read.
std::string ReadFileText(const std::filesystem::path& path);

/// Runs `program` with the built resources, `dataDir`, `--log logFile`, `--seed 7` and `args`.
ProgramRun RunProgram(const std::string& program, const std::string& dataDir, const std::string& logFile,
                      const std::string& args);

#ifdef SWITCHBACK_PROGRAM
/// A fixture for tests that run the program: a fresh folder named after the test with a data
/// directory in it, removed afterwards (kept when KEEP_E2E is set, to look at).
class ProgramTest : public ::testing::Test {
protected:
    explicit ProgramTest(std::string folder) : folder_(std::move(folder)) {}
    void SetUp() override {
        dir = MakeTempDir(folder_);
        data = dir + "/data";
        std::filesystem::create_directories(data);
    }
    void TearDown() override {
        if (std::getenv("KEEP_E2E")) return;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    /// Runs the program with this test's data directory and log file.
    ProgramRun Switchback(const std::string& args) const {
        return RunProgram(SWITCHBACK_PROGRAM, data, dir + "/run.log", args);
    }
    /// Writes an input script as `name` in the test's folder; its path.
    std::string Script(const std::string& text, const std::string& name = "run.script") const {
        std::string path = dir + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    static long Find(const ProgramRun& r, const std::string& text, long from = 0) { return r.Find(text, from); }
    /// Success when `lines` are logged in this order: each at or after the line of the one before
    /// it (after it, when it is the same text again); else names the first that is not.
    static ::testing::AssertionResult LoggedInOrder(const ProgramRun& r, const std::vector<std::string>& lines) {
        long at = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            at = r.Find(lines[i], i > 0 && lines[i] == lines[i - 1] ? at + 1 : at);
            if (at < 0)
                return ::testing::AssertionFailure()
                    << "\"" << lines[i] << "\" is not logged after the lines before it";
        }
        return ::testing::AssertionSuccess();
    }

    std::string dir, data;

private:
    std::string folder_;
};
#endif
