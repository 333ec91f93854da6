#pragma once
// A test that drives the engine: every test starts and ends with an empty world and clocks
// at zero. Frames run with Tick, in virtual time.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/loop/player_loop.h"

namespace quill::test {

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::PlayerLoop::Reset(); }
  void TearDown() override { engine::PlayerLoop::Reset(); }

  static void Frames(int count, double dt = 1.0 / 60) {
    for (int i = 0; i < count; ++i) engine::PlayerLoop::Tick(dt);
  }
  // Frames of `dt` virtual seconds, a millisecond apart in real time so that loopback transfers
  // move, until `done` holds or `seconds` of real time have passed; true when it held.
  static bool AwaitReal(const std::function<bool()>& done, double seconds = 20, double dt = 1.0 / 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      engine::PlayerLoop::Tick(dt);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // Ticks until `done` holds, at most `maxFrames` frames; true when it held.
  static bool TickUntil(const std::function<bool()>& done, int maxFrames = 600, double dt = 1.0 / 60) {
    for (int i = 0; i < maxFrames && !done(); ++i) engine::PlayerLoop::Tick(dt);
    return done();
  }
};

}  // namespace quill::test
