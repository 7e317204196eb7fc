/*
 * Forwards to DataInline, which reaches this source through data/Inline.inl.
 */
#include "data/Inline.inl"
int DataInlineUse() { return DataInline(); }
