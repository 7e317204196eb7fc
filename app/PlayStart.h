#pragma once
// Starting straight in the play scene (--play WORLD LEVEL): the long-lived managers are made from
// their templates as the main screen makes them, the player record is loaded, the world is opened
// and the level set, then "MainPlay" is loaded.
#include <optional>
#include <string>

/// Checks what can be checked before the record is loaded (a level below 1). False with `error`
/// set to one line.
bool ValidatePlayArguments(int world, int level, std::string& error);

/// Creates (or finds) the sound manager, the player data controller and the ad manager, loads the
/// player record and, once it is complete, opens `world` at `level` and loads "MainPlay". Without
/// a world: the first open world at its current level. An unknown world (or a level below 1)
/// prints one line to stderr and quits with exit code 2. Call once the engine runs a scene.
void StartPlay(std::optional<int> world, std::optional<int> level);
