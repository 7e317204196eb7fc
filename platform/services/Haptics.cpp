/*
 * Keeps one process-wide record of the buzzes asked for and passes each on to the installed
 * player, if there is one.
 */
#include "platform/services/Haptics.h"

#include <algorithm>
#include <utility>

namespace {
struct HapticState {
    Haptics::Player player;
    int count = 0;
    int lastMilliseconds = 0;
};
HapticState& State() {
    static HapticState s;
    return s;
}
}  // namespace

void Haptics::SetPlayer(Player player) { State().player = std::move(player); }

void Haptics::Vibrate(int milliseconds, float strength) {
    HapticState& s = State();
    // Limited before being recorded, so a request for 0 ms is both kept and played as 1.
    milliseconds = std::max(milliseconds, 1);
    strength = std::clamp(strength, 0.f, 1.f);
    ++s.count;
    s.lastMilliseconds = milliseconds;
    if (s.player) s.player(milliseconds, strength);
}

int Haptics::Count() { return State().count; }
int Haptics::LastMilliseconds() { return State().lastMilliseconds; }

// The installed player stays in place.
void Haptics::Reset() {
    State().count = 0;
    State().lastMilliseconds = 0;
}
