/*
 * Declares the tick count that LevelOf adds to its sum.
 */
#pragma once
int Ticks();
