#pragma once
// The tooltip shown while level files are generated, with the percentage done.
#include <string>

#include "play/Tooltip.h"

class LoadingTooltip : public Cloneable<LoadingTooltip, Tooltip> {
public:
    void Init(const TutorPart&) override {}
    /// The message becomes `text` followed by "%".
    void UpdateLoadingPercent(const std::string& text);
};
