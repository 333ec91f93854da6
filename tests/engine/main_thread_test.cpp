#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/loop/main_thread.h"
#include "support/world.h"

namespace engine {
namespace {

class MainThreadLanding : public quill::test::WorldTest {
 protected:
  // A hand-over that takes longer than a frame's whole budget.
  void PostSlow(int id) {
    MainThread::Post([this, id] {
      std::this_thread::sleep_for(MainThread::kFrameBudget * 2);
      landed.push_back(id);
    });
  }
  std::vector<int> landed;
};

TEST_F(MainThreadLanding, WhatTheBudgetLeavesLandsFirstInTheNextFrameInPostingOrder) {
  PostSlow(1);
  PostSlow(2);
  PostSlow(3);
  Frames(1);
  EXPECT_EQ(landed, (std::vector<int>{1}));  // one lands however long it takes
  MainThread::Post([this] { landed.push_back(4); });
  Frames(1);
  EXPECT_EQ(landed, (std::vector<int>{1, 2}));
  Frames(2);
  EXPECT_EQ(landed, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(MainThreadLanding, CheapHandOversLandTogetherAndDrainRunsEverything) {
  for (int i = 0; i < 3; ++i) MainThread::Post([this, i] { landed.push_back(i); });
  Frames(1);
  EXPECT_EQ(landed, (std::vector<int>{0, 1, 2}));

  landed.clear();
  PostSlow(7);
  PostSlow(8);
  MainThread::Drain();
  EXPECT_EQ(landed, (std::vector<int>{7, 8}));
}

// A hand-over may post and land in its turn (a landing that finishes another request at once):
// what it posts comes after what was posted before it, and nothing lands twice or is lost.
TEST_F(MainThreadLanding, AHandOverThatPostsAndLandsInItsTurnKeepsThePostingOrder) {
  for (void (*land)() : {+[] { MainThread::Drain(); }, +[] { MainThread::Land(); }}) {
    landed.clear();
    MainThread::Post([this, land] {
      landed.push_back(1);
      MainThread::Post([this] { landed.push_back(3); });
      land();
      MainThread::Post([this] { landed.push_back(4); });
    });
    MainThread::Post([this] { landed.push_back(2); });
    Frames(1);
    Frames(1);
    EXPECT_EQ(landed, (std::vector<int>{1, 2, 3, 4}));
  }
}

}  // namespace
}  // namespace engine
