#pragma once
// The modes of `quill serve`, one file each. A mode is picked by the option that names it; it
// gets the parsed options and returns the exit code once it has been stopped.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "options.h"

struct ServeMode {
  std::string option;             // "--content DIR" picks the content server
  std::set<std::string> valued;   // the mode's options that take a value, its own included
  std::set<std::string> switches;
  std::string usage;
  int (*run)(const Options&);
};

int ServeContent(const Options& options);  // serve_content.cpp
int ServeGame(const Options& options);     // serve_game.cpp
int ServeSpeech(const Options& options);   // serve_speech.cpp

// SIGINT and SIGTERM stop a server: BlockStopSignals() before any thread starts, so that every
// thread leaves them to WaitForStopSignal(); EndStopWait() releases a waiter when the server
// ended on its own.
void BlockStopSignals();
void WaitForStopSignal();
void EndStopWait();
// Runs `listen` (which returns once the server stops) until a stop signal calls `stop`, then
// says so; the exit code is 0.
int ServeUntilStopped(const std::function<void()>& listen, const std::function<void()>& stop);
