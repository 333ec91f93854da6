#pragma once
// Frames for tests whose peers are real sockets: each frame gives the other threads (the
// open's completion, the kernel) a moment of wall time, and the count of frames is bounded.
#include <chrono>
#include <functional>
#include <thread>

#include "engine/loop/player_loop.h"

namespace net_test {

// Ticks frames of `dt` until `done` holds, at most `maxFrames`; true when it held.
inline bool PumpUntil(const std::function<bool()>& done, int maxFrames = 120, double dt = 1.0 / 60) {
  for (int i = 0; i < maxFrames && !done(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    engine::PlayerLoop::Tick(dt);
  }
  return done();
}

}  // namespace net_test
