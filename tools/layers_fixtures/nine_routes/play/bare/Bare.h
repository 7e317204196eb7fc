/*
 * Supplies the constant that DataBare returns, inline in the header itself.
 */
#pragma once
inline int PlayBare() { return 2; }
