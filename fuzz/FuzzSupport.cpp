/*
 * Reports a broken property on stderr, then aborts the process.
 */
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzOne.h"

void FuzzCheck(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::abort();
}
