#pragma once
// A test fixture for engine and game tests: a fresh engine, the log captured (and kept off
// stderr), a temporary data directory, the built resources, and frames at a fixed step.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Runs n frames of `dt` seconds each.
    void Step(int n = 1, double dt = 1.0 / 60);
    /// Runs frames of `dt` until `seconds` of raw time have passed.
    void StepSeconds(double seconds, double dt = 1.0 / 60);
    /// True when a captured log line contains `text`.
    bool Logged(const std::string& text) const { return Log::FindCaptured(text) >= 0; }
    size_t CountLogged(const std::string& text) const;
    std::string dataDir;
};

/// A fresh temporary folder (removed by the fixture's TearDown when made through it).
std::string MakeTempDir(const std::string& tag);
