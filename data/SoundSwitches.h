#pragma once
// The player's sound and music switches as they were saved, read straight from the record's file
// for a scene that makes sound before the user data controller is there (the splash): the
// player who switched the sound off hears nothing from the first frame on.
#include "data/UserData.h"

struct SoundSwitches {
    bool soundActive = true;
    bool musicActive = true;
};

/// The switches of the record the next load would take: the save file when it is whole, else its
/// backup, else a copy that lacks some keys (those keys keep their first values). A new player, no
/// data directory, or copies that cannot be read or do not parse: both on. Only reads: nothing is
/// logged, repaired or moved aside (the load that follows does that).
SoundSwitches ReadSavedSoundSwitches();
/// The switches of a record.
SoundSwitches SoundSwitchesOf(const UserData& record);
