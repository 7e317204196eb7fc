#pragma once
#include "app/CommandLine.h"
#include "platform/core/Backend.h"

/// Sets up the engine for `options`, runs the game and returns the process exit code.
int RunGame(const Options& options, const char* argv0);

/// The parts of RunGame, for a loop that is not ours (the browser's): StartGame sets the engine
/// up and runs the first frame; it returns -1 when the game is ready for frames, else the exit
/// code (nothing is left to finish then). GameBackend and GameRunConfig are then the backend
/// and the frame settings to run frames with, and FinishGame tears it all down and returns the
/// exit code.
int StartGame(const Options& options, const char* argv0);
Backend& GameBackend();
const RunConfig& GameRunConfig();
int FinishGame();
