// 2: a game header in angle brackets.
#include <play/Angle.h>
int DataAngle() { return PlayAngle(); }
