/*
 * Supplies the 2 that DataRelative returns and LevelOf later adds.
 */
#pragma once
inline int PlayRelative() { return 2; }
