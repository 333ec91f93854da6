/*
 * Turns SIGINT or SIGTERM into a call of stop, so that a blocking listen can return normally.
 * BlockStopSignals has to run before other threads start: they inherit the mask, and an unblocked
 * thread would let the signal end the process.
 */
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "serve_modes.h"

namespace {

sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

void BlockStopSignals() {
  sigset_t set = StopSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void WaitForStopSignal() {
  sigset_t set = StopSignals();
  int signal = 0;
  sigwait(&set, &signal);
}

void EndStopWait() { kill(getpid(), SIGTERM); }

int ServeUntilStopped(const std::function<void()>& listen, const std::function<void()>& stop) {
  std::thread stopper([&] {
    WaitForStopSignal();
    stop();
  });
  listen();
  // If listen returned by itself, this SIGTERM wakes the stopper from sigwait so that join can
  // finish; stop then runs after listen has ended.
  EndStopWait();
  stopper.join();
  std::printf("quill serve: stopped\n");
  return 0;
}
