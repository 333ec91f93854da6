#pragma once
// A test that drives the engine: every test starts and ends with an empty world and clocks
// at zero. Frames run with Tick, in virtual time.
#include <gtest/gtest.h>

#include <functional>

#include "engine/loop/player_loop.h"

namespace quill::test {

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::PlayerLoop::Reset(); }
  void TearDown() override { engine::PlayerLoop::Reset(); }

  static void Frames(int count, double dt = 1.0 / 60) {
    for (int i = 0; i < count; ++i) engine::PlayerLoop::Tick(dt);
  }
  // Ticks until `done` holds, at most `maxFrames` frames; true when it held.
  static bool TickUntil(const std::function<bool()>& done, int maxFrames = 600, double dt = 1.0 / 60) {
    for (int i = 0; i < maxFrames && !done(); ++i) engine::PlayerLoop::Tick(dt);
    return done();
  }
};

}  // namespace quill::test
