/*
 * Supplies DataAngle's value, inline so several sources may include it.
 */
#pragma once
inline int PlayAngle() { return 2; }
