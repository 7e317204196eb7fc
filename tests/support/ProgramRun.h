#pragma once
// Running the switchback program from end-to-end tests: offscreen video, silent audio, a fixed
// seed, and the --log file read back line by line.
#include <filesystem>
#include <string>
#include <vector>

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
