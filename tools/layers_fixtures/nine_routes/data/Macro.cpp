// 3: the header's name from a macro.
#define SCENE_HEADER "play/Macro.h"
#include SCENE_HEADER
int DataMacro() { return PlayMacro(); }
