/*
 * Gives Ticks as a constant 1, so no time passes between calls.
 */
#include "platform/Clock.h"
int Ticks() { return 1; }
