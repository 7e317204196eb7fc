#pragma once
// Every fuzz target is one function over one input, so the same code runs under libFuzzer
// (FuzzMain.cpp) and, in the ordinary build, as a replay of the seed corpus (CorpusReplay.cpp).
// A target returns 0; a broken property traps, which both drivers report as a failure.
#include <cstddef>
#include <cstdint>

int FuzzOne(const uint8_t* data, size_t size);

/// Traps with a message when `ok` is false: a property of the loader that must hold for any input.
void FuzzCheck(bool ok, const char* what);
