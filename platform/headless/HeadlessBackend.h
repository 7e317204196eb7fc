#pragma once
// No window, no rendering, no audio device: frames of exactly 1/fps seconds, as fast as possible.
#include "platform/core/Backend.h"

class HeadlessBackend final : public Backend {
public:
    void Run(const RunConfig& config) override;
    bool RunFrame(const RunConfig& config) override;

private:
    int64_t frames_ = 0;
};
