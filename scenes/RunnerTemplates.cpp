#include "scenes/RunnerTemplates.h"
