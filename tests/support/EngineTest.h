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
    /// Taps the active UI element whose path ends with `name`, as a script's "tap NAME" does
    /// (down this frame, up the next); the test fails when no such element is active.
    void TapName(const std::string& name);
    /// The same tap; false (with the reason in `why`) when no such element is active, and the
    /// test goes on.
    bool TryTapName(const std::string& name, std::string* why = nullptr);
    std::string dataDir;
};

/// A fresh temporary folder (removed by the fixture's TearDown when made through it).
std::string MakeTempDir(const std::string& tag);
