// 1: a path that climbs out of the folder.
#include "../play/Relative.h"
#include "data/Relative.h"
int DataRelative() { return PlayRelative(); }
