#pragma once
#include "app/CommandLine.h"

/// Sets up the engine for `options`, runs the game and returns the process exit code.
int RunGame(const Options& options, const char* argv0);
