#pragma once
// The level generator outside the play scene, for the tools and benchmarks that lay out level
// files: wired as the play scene wires it, with tile kinds that need only their names.
class LevelGeneratorReborn;

/// Makes a "Grid" and a "Generator" object in the active scene (the generator's `grid` is the
/// first) and gives the generator the three tile kinds and the "Level" layer, which must have its
/// name already. The caller sets the world and destroys both objects when done.
LevelGeneratorReborn* MakeStandaloneGenerator();
