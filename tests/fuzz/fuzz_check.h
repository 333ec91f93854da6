#pragma once
// What every fuzz target shares: a property that fails aborts with the reason, so libFuzzer
// keeps the input; the engine's log stays quiet, since bad input is logged by design.
#include <cstdio>
#include <cstdlib>

#include "engine/log/log.h"

#define FUZZ_CHECK(condition, what)                                             \
  do {                                                                          \
    if (!(condition)) {                                                         \
      std::fprintf(stderr, "fuzz check failed: %s (%s)\n", what, #condition);   \
      std::abort();                                                             \
    }                                                                           \
  } while (0)

inline void QuietLog() {
  static const bool quiet = [] {
    engine::Debug::SetEcho(false);
    return true;
  }();
  (void)quiet;
}
