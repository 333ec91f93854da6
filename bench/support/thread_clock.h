#pragma once
// The calling thread's CPU time, in seconds: on a busy machine it leaves out the time other
// work takes the processor away, which wall time would count against whichever side ran then.
#include <time.h>

inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
