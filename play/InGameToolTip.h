#pragma once
// The tutorial's tooltip: shows a step's message; its accept button dismisses it.
#include <utility>

#include "play/Tooltip.h"

class InGameToolTip : public Cloneable<InGameToolTip, Tooltip> {
public:
    /// The bubble's places (anchor and pivot share of the screen's height, 0 top .. 1 bottom):
    /// every hundredth from just under the HUD's counters to just above the bottom band.
    static constexpr float TOP_PLACE = 0.2f, BOTTOM_PLACE = 0.92f;
    static constexpr int PLACE_COUNT = 73;
    /// How far along the track ahead of the runner the bubble keeps clear of (world units).
    static constexpr float TRACK_AHEAD = 16.f;
    /// What covering each costs: a point of track ahead 1 (at most 8 of them), the next move,
    /// the runner.
    static constexpr float NEXT_MOVE_WEIGHT = 10.f, RUNNER_WEIGHT = 100.f;
    /// Half the runner's picture, in world units (its extent the tooltip keeps clear of).
    static constexpr float RUNNER_HALF = 0.8f;
    /// How many frames a tooltip shown before the level's moves are queued waits for them.
    static constexpr int MAX_PENDING_FRAMES = 10;
    /// The message becomes the step's; Hide is added to the accept button's click listeners.
    void Init(const TutorPart& tutorPart) override;
    /// Placed where it covers the least of the runner, its next move and the track just ahead
    /// (ties go to the place farthest from the runner), then shown.
    void Show(IUIAnimation* uIAnimation) override;
    void Update() override;
    /// The screen share (0 top .. 1 bottom) the tooltip covers at place `anchor` when it is
    /// `share` of the screen high: {top, bottom}.
    static std::pair<float, float> Span(float anchor, float share) {
        return {anchor - anchor * share, anchor - anchor * share + share};
    }

private:
    /// Puts the tooltip at its best place now; false when the next move is not known yet.
    bool Place();
    bool placePending_ = false;
    int pendingFrames_ = 0;
};
