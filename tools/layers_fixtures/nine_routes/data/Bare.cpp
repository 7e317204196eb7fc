// 6: a bare name, found in play/bare through the include folders.
#include "Bare.h"
int DataBare() { return PlayBare(); }
