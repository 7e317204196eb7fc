/*
 * Supplies DataOutside's value, which arrives there by way of extra/Bridge.h.
 */
#pragma once
inline int PlayOutside() { return 2; }
