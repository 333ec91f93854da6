#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/loop/async_operation.h"
#include "engine/loop/routine.h"
#include "engine/loop/time.h"
#include "engine/loop/behaviour.h"
#include "engine/object/game_object.h"
#include "support/world.h"

namespace engine {
namespace {

class Host : public Behaviour {};

class Routines_ : public quill::test::WorldTest {
 protected:
  Host* host = nullptr;
  void SetUp() override {
    WorldTest::SetUp();
    host = GameObject::Create("host")->AddComponent<Host>();
  }

 public:
  std::vector<std::string> trace;
  // The frame in which each mark was reached.
  void Mark(const std::string& what) { trace.push_back(what + "@" + std::to_string(Time::frameCount())); }
};

Routine Inner(Routines_* t) {
  t->Mark("inner");
  co_await NextFrame{};
  t->Mark("inner-end");
}

TEST_F(Routines_, EachWaitResumesWhenItsConditionHolds) {
  bool flag = false;
  auto request = std::make_shared<AsyncOperation>();
  auto routine = [&]() -> Routine {
    Mark("start");
    co_await NextFrame{};
    Mark("next");
    co_await WaitForSeconds(0.1);  // scaled
    Mark("seconds");
    co_await WaitUntil([&] { return flag; });
    Mark("until");
    co_await WaitForDone(request);
    Mark("done");
    co_await Inner(this);
    Mark("after-inner");
    co_await WaitForFixedUpdate{};
    Mark("fixed");
  };
  RoutineHandle handle = host->StartCoroutine(routine());
  EXPECT_EQ(trace, (std::vector<std::string>{"start@0"}));
  for (int i = 0; i < 10; ++i) PlayerLoop::Tick(0.025);  // frames 1..10, t = 0.25
  flag = true;
  PlayerLoop::Tick(0.025);  // 11
  request->Complete();
  for (int i = 0; i < 4; ++i) PlayerLoop::Tick(0.025);  // 12..15
  EXPECT_EQ(trace, (std::vector<std::string>{"start@0", "next@1", "seconds@5", "until@11", "done@12",
                                             "inner@12", "inner-end@13", "after-inner@13", "fixed@14"}));
  EXPECT_TRUE(handle.isDone());
}

TEST_F(Routines_, RealtimeWaitsIgnoreTheTimeScale) {
  Time::SetTimeScale(0);
  bool scaled = false, real = false;
  // A coroutine lambda keeps its captures in the lambda object, so it must outlive the routine.
  auto scaledWait = [&]() -> Routine {
    co_await WaitForSeconds(0.05);
    scaled = true;
  };
  auto realWait = [&]() -> Routine {
    co_await WaitForSecondsRealtime(0.05);
    real = true;
  };
  host->StartCoroutine(scaledWait());
  host->StartCoroutine(realWait());
  Frames(10);
  EXPECT_TRUE(real);
  EXPECT_FALSE(scaled);
}

TEST_F(Routines_, StopOneOrAllOrByDestroyingOrDeactivatingTheOwner) {
  int ticks[3] = {0, 0, 0};
  auto counter = [&](int i) -> Routine {
    for (;;) {
      ++ticks[i];
      co_await NextFrame{};
    }
  };
  RoutineHandle first = host->StartCoroutine(counter(0));
  host->StartCoroutine(counter(1));
  Frames(2);
  host->StopCoroutine(first);
  Frames(2);
  EXPECT_EQ(ticks[0], 3);
  EXPECT_EQ(ticks[1], 5);
  host->StopAllCoroutines();
  Frames(1);
  EXPECT_EQ(ticks[1], 5);

  host->StartCoroutine(counter(2));
  host->gameObject()->SetActive(false);
  Frames(2);
  host->gameObject()->SetActive(true);
  Frames(2);
  EXPECT_EQ(ticks[2], 1);

  host->StartCoroutine(counter(2));
  Object::DestroyImmediate(host->gameObject());
  Frames(2);
  EXPECT_EQ(ticks[2], 2);
  EXPECT_EQ(Routines::count(), 0u);
}

TEST_F(Routines_, StopAllReachesEveryLiveRoutineAmongManyThatEnded) {
  // The owner forgets ended routines now and then; the live ones must all stay known to it.
  int running = 0;
  auto routine = [&](bool waits) -> Routine {
    if (!waits) co_return;
    for (;;) {
      ++running;
      co_await NextFrame{};
    }
  };
  // A third of them live, spread among the ended ones.
  for (int i = 0; i < 600; ++i) host->StartCoroutine(routine(i % 3 != 0 && i % 2 == 0));
  int live = running;
  ASSERT_GT(live, 0);
  Frames(1);
  EXPECT_EQ(running, 2 * live);
  host->StopAllCoroutines();
  Frames(2);
  EXPECT_EQ(running, 2 * live);
  EXPECT_EQ(Routines::count(), 0u);
}

TEST_F(Routines_, ARoutineMayDestroyItsOwnObject) {
  bool after = false;
  auto selfDestroy = [&]() -> Routine {
    co_await NextFrame{};
    Object::DestroyImmediate(host->gameObject());
    co_await NextFrame{};
    after = true;
  };
  host->StartCoroutine(selfDestroy());
  Frames(3);
  EXPECT_FALSE(after);
  EXPECT_EQ(Routines::count(), 0u);
}

TEST_F(Routines_, StartingOnAnInactiveObjectIsRefusedWithTheEngineText) {
  LogCapture log;
  host->gameObject()->SetActive(false);
  RoutineHandle h = host->StartCoroutine([]() -> Routine { co_return; }());
  EXPECT_TRUE(h.isDone());
  EXPECT_TRUE(log.Has(LogLevel::Error,
                      "Coroutine couldn't be started because the the game object 'host' is inactive!"));
}

TEST_F(Routines_, AnExceptionEndsTheRoutineWithAnErrorLine) {
  LogCapture log;
  RoutineHandle h = host->StartCoroutine([]() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("boom");
  }());
  Frames(2);
  EXPECT_TRUE(h.isDone());
  EXPECT_TRUE(log.Has(LogLevel::Error, "boom"));
}

TEST_F(Routines_, WaitWhileResumesOnceItsConditionFails) {
  int left = 3;
  auto routine = [&]() -> Routine {
    co_await WaitWhile([&] { return --left > 0; });
    Mark("resumed");
  };
  host->StartCoroutine(routine());
  for (int i = 0; i < 4; ++i) PlayerLoop::Tick(0.02);
  // Checked from the next frame on: true in frames 1 and 2, false in 3.
  EXPECT_EQ(trace, (std::vector<std::string>{"resumed@3"}));
  EXPECT_EQ(left, 0);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A frame-steps wait over a counter: the step marks each turn and waits again until `turns`
// ran out; `during` runs inside one chosen turn.
struct Counted {
  Routines_* test = nullptr;
  int turns = 0;
  int duringTurn = -1;
  std::function<void()> during;
  int taken = 0;
  static bool Step(void* self, void*) noexcept {
    auto& c = *static_cast<Counted*>(self);
    c.test->Mark("step");
    if (++c.taken == c.duringTurn) c.during();
    return c.taken < c.turns;
  }
};

TEST_F(Routines_, FrameStepsTakeTheRoutinesTurnEachFrameUntilOneSaysStop) {
  Counted counted{this, 3};
  auto stepping = [&]() -> Routine {
    Mark("start");
    WaitFrameSteps wait{&EachTurn<&Counted::Step>, &counted};
    co_await wait;
    Mark("resumed");
    co_await NextFrame{};
    Mark("next");
  };
  auto later = [&]() -> Routine {
    for (;;) {
      co_await NextFrame{};
      Mark("later");
    }
  };
  host->StartCoroutine(stepping());
  host->StartCoroutine(later());
  Frames(5);
  // The step keeps the routine's place before the one started after it; the routine resumes in
  // the frame its step said stop, right after the step.
  EXPECT_EQ(trace, (std::vector<std::string>{"start@0", "step@1", "later@1", "step@2", "later@2", "step@3",
                                             "resumed@3", "later@3", "next@4", "later@4", "later@5"}));
}

// A step that starts routines grows the list the loop walks while the step runs.
TEST_F(Routines_, AStepThatStartsRoutinesKeepsItsPlaceBeforeThem) {
  constexpr int kStarted = 64;
  Counted counted{this, 2, 1};
  counted.during = [&] {
    for (int i = 0; i < kStarted; ++i) {
      host->StartCoroutine([](Routines_* t) -> Routine {
        co_await NextFrame{};
        t->Mark("new");
      }(this));
    }
  };
  auto stepping = [&]() -> Routine {  // named: the routine's frame refers to the lambda
    WaitFrameSteps wait{&EachTurn<&Counted::Step>, &counted};
    co_await wait;
    Mark("resumed");
  };
  host->StartCoroutine(stepping());
  Frames(3);
  std::vector<std::string> expected{"step@1", "step@2", "resumed@2"};
  expected.insert(expected.end(), kStarted, "new@2");
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(Routines::count(), 0u);
}

// Routines in a row waiting on one step are stepped together; what a turn does to the routines
// after it in the row holds from the next turn on.
// A frame-steps wait that marks each turn under its name; in its second turn `turn` runs and
// says whether to wait again.
struct Named {
  Routines_* test;
  std::string name;
  std::function<bool()> turn;
  int taken = 0;
  static bool Step(void* self, void*) noexcept {
    auto& n = *static_cast<Named*>(self);
    n.test->Mark("step" + n.name);
    return ++n.taken != 2 || !n.turn || n.turn();
  }
};

TEST_F(Routines_, WhatAStepDoesToTheRoutinesAfterItHoldsFromTheNextTurn) {
  struct Case {
    const char* name;
    std::function<void(Host* third, RoutineHandle& thirdRoutine)> first;  // A's second turn
    bool secondGoesOn;                                                   // after B's second turn
    std::vector<std::string> secondFrame;
  };
  const Case cases[] = {
      {"the second goes on between the others", nullptr, true, {"stepA", "stepB", "resumedB", "stepC"}},
      {"the first stops the third", [](Host* third, RoutineHandle& r) { third->StopCoroutine(r); }, false,
       {"stepA", "stepB"}},
      {"the first destroys the third's owner", [](Host* third, RoutineHandle&) { Object::DestroyImmediate(third->gameObject()); },
       false, {"stepA", "stepB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host* third = GameObject::Create("third")->AddComponent<Host>();
    Ref<Host> thirdAlive(third);
    RoutineHandle thirdRoutine;
    Named a{this, "A"}, b{this, "B"}, cc{this, "C"};
    a.turn = [&] {
      if (c.first) c.first(third, thirdRoutine);
      return true;
    };
    b.turn = [&] { return !c.secondGoesOn; };
    auto waiting = [&](Named* named) -> Routine {
      WaitFrameSteps wait{&EachTurn<&Named::Step>, named};
      co_await wait;
      Mark("resumed" + named->name);
      for (;;) co_await NextFrame{};
    };
    host->StartCoroutine(waiting(&a));
    host->StartCoroutine(waiting(&b));
    thirdRoutine = third->StartCoroutine(waiting(&cc));
    Frames(1);
    trace.clear();
    Frames(1);
    std::vector<std::string> expected;
    for (const std::string& mark : c.secondFrame) expected.push_back(mark + "@" + std::to_string(Time::frameCount()));
    EXPECT_EQ(trace, expected);
    Frames(1);
    EXPECT_TRUE(thirdRoutine.isDone() || c.secondGoesOn);
    host->StopAllCoroutines();
    if (Host* t = thirdAlive.get()) Object::DestroyImmediate(t->gameObject());
    trace.clear();
  }
}

TEST_F(Routines_, ARoutineWaitingOnFrameStepsStopsWhateverStopsIt) {
  struct Case {
    const char* name;
    int duringTurn;  // the turn in which `stop` runs; 0: between frames, after the first turn
    std::function<void(Host*, RoutineHandle&)> stop;
  };
  const Case cases[] = {
      {"StopCoroutine between frames", 0, [](Host* h, RoutineHandle& r) { h->StopCoroutine(r); }},
      {"StopAllCoroutines by its own step", 2, [](Host* h, RoutineHandle&) { h->StopAllCoroutines(); }},
      {"its owner destroyed by its step", 2,
       [](Host* h, RoutineHandle&) { Object::DestroyImmediate(h->gameObject()); }},
      {"its object deactivated between frames", 0,
       [](Host* h, RoutineHandle&) { h->gameObject()->SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host* owner = GameObject::Create(c.name)->AddComponent<Host>();
    trace.clear();
    RoutineHandle handle;
    Counted counted{this, 100, c.duringTurn};
    counted.during = [&] { c.stop(owner, handle); };
    bool resumed = false;
    handle = owner->StartCoroutine([&]() -> Routine {
      WaitFrameSteps wait{&EachTurn<&Counted::Step>, &counted};
      co_await wait;
      resumed = true;
    }());
    Frames(1);
    if (c.duringTurn == 0) c.stop(owner, handle);
    Frames(3);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(counted.taken, c.duringTurn == 0 ? 1 : c.duringTurn);
    EXPECT_TRUE(handle.isDone());
    EXPECT_EQ(Routines::count(), 0u);
  }
}

}  // namespace
}  // namespace engine
