/*
 * Defines a constant 2 inline, so repeated inclusion causes no link clash.
 */
#pragma once
inline int PlayInline() { return 2; }
