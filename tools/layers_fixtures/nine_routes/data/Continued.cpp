// 4: the directive continued on the next line.
#include \
    "play/Continued.h"
int DataContinued() { return PlayContinued(); }
