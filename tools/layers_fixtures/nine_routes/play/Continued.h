/*
 * Supplies the constant 2 that DataContinued returns, defined inline here.
 */
#pragma once
inline int PlayContinued() { return 2; }
