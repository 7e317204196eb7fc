// 4: the directive continued on the next line.
// clang-format off
#include \
    "play/Continued.h"
// clang-format on
int DataContinued() { return PlayContinued(); }
