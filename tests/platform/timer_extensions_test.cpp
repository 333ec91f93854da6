/*
 * Drives engine timers by stepping frames of 1/60 s and checks when they report, complete, loop,
 * stop or refuse to start. A test registers a timer, usually on a fresh owner component, advances
 * the world with Frames, and reads counters that the callbacks captured by reference. Those
 * counters must therefore outlive the timer's last run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/timer.h"
#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas_group.h"
#include "platform/shortcuts/timer_extensions.h"
#include "support/world.h"

namespace {

using engine::GameObject;

class TimerTest : public quill::test::WorldTest {
 protected:
  engine::Component* Owner() { return GameObject::Create("owner")->AddComponent<engine::CanvasGroup>(); }
};

TEST_F(TimerTest, ATimerCompletesOnceAfterItsDurationReportingElapsedOnTheWay) {
  int completed = 0;
  std::vector<float> elapsed;
  engine::Timer timer = TimerExtensions::AttachTimer(Owner(), 0.5f, [&] { ++completed; },
                                                     [&](float e) { elapsed.push_back(e); });
  // 29 frames make about 0.483 s, one frame short of the duration.
  Frames(29);
  EXPECT_EQ(completed, 0);
  ASSERT_EQ(elapsed.size(), 29u);
  EXPECT_NEAR(elapsed[9], 10 / 60.0f, 1e-5);
  Frames(10);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(timer.isDone());
  EXPECT_NEAR(elapsed.back(), 0.5f, 1e-5);  // never past the duration
  // 29 reports so far plus the one from the completing frame; the nine frames after it add none.
  EXPECT_EQ(elapsed.size(), 30u);
}

TEST_F(TimerTest, ATimerDiesWithItsOwnerWithoutItsActions) {
  engine::Component* owner = Owner();
  int calls = 0;
  engine::Timer timer = TimerExtensions::AttachTimer(owner, 1, [&] { ++calls; }, [&](float) { ++calls; });
  Frames(10);
  EXPECT_EQ(calls, 10);
  engine::Object::Destroy(owner);  // at the end of the next frame, which still runs the timer
  Frames(120);
  EXPECT_EQ(calls, 11);
  EXPECT_TRUE(timer.isDone());
  EXPECT_EQ(engine::Timers::activeCount(), 0);
}

TEST_F(TimerTest, ALoopingTimerStartsOverAndARealTimeOneRunsThroughAPause) {
  int loops = 0, real = 0, scaled = 0;
  engine::Timer looping = TimerExtensions::AttachTimer(Owner(), 0.25f, [&] { ++loops; }, nullptr, true);
  TimerExtensions::AttachTimer(Owner(), 0.5f, [&] { ++real; }, nullptr, false, true);
  TimerExtensions::AttachTimer(Owner(), 0.5f, [&] { ++scaled; });
  Frames(60);
  // 60 frames are 1 s, which holds four rounds of 0.25 s.
  EXPECT_EQ(loops, 4);
  EXPECT_FALSE(looping.isDone());
  looping.Cancel();
  engine::Time::SetTimeScale(0);
  Frames(60);
  EXPECT_EQ(loops, 4);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(scaled, 1);  // done before the pause
  // Attached while the time scale is 0: the frames below add no scaled time, so not even 0.1 s can
  // pass.
  engine::Timer held = TimerExtensions::AttachTimer(Owner(), 0.1f, [&] { ++scaled; });
  Frames(60);
  EXPECT_EQ(scaled, 1);
  EXPECT_FALSE(held.isDone());
}

TEST_F(TimerTest, AnActionMayCancelItsOwnTimer) {
  int updates = 0;
  engine::Timer timer;
  // The callback refers to the variable, which receives the handle before any frame runs, so
  // Cancel reaches the registered timer.
  timer = engine::Timers::Register(1, nullptr, [&](float) {
    ++updates;
    timer.Cancel();
  });
  Frames(5);
  EXPECT_EQ(updates, 1);
}

TEST_F(TimerTest, ATimerWithoutAnOwnerIsRefused) {
  engine::LogCapture log;
  EXPECT_TRUE(TimerExtensions::AttachTimer(nullptr, 1, [] {}).isDone());
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "TimerExtensions.AttachTimer: no component to own the timer"));
}

}  // namespace
