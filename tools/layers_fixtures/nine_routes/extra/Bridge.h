#pragma once
// 5: a folder outside the layer table, passing play/ on.
#include "play/Outside.h"
