/*
 * Gets PlayOutside indirectly: extra/Bridge.h passes play/Outside.h on to it.
 */
#include "extra/Bridge.h"
int DataOutside() { return PlayOutside(); }
