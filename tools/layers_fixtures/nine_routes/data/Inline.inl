// 7: an .inl file that includes play/.
#include "play/Inline.h"
inline int DataInline() { return PlayInline(); }
