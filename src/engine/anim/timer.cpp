/*
 * Steps the registered timers once per frame, in the order they were registered. The list owns
 * each state while a Timer handle holds only a weak pointer, so a handle reads done once the state
 * is gone. Ending a timer just marks it and drops its actions; Advance erases the marked ones
 * after its loop, so actions can cancel timers without shifting the list under the pass.
 */
#include "engine/anim/timer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/loop/player_loop.h"
#include "engine/loop/time.h"

namespace engine {
namespace {
constexpr double kTimeTolerance = 1e-9;
}  // namespace

struct TimerState {
  double duration = 0;
  double elapsed = 0;
  bool looped = false;
  bool realTime = false;
  bool paused = false;
  bool done = false;
  bool hasOwner = false;
  Ref<Object> owner;
  std::function<void()> onComplete;
  std::function<void(float)> onUpdate;

  void End() {
    done = true;
    onComplete = nullptr;
    onUpdate = nullptr;
  }
  // One frame; the actions may cancel this very timer.
  void Step(double dt) {
    // The flag tells a timer that never had an owner from one whose owner is gone.
    if (hasOwner && !owner) {
      End();
      return;
    }
    if (paused) return;
    elapsed = std::min(elapsed + dt, duration);
    // Frame steps summed in floating point fall a hair short of round durations.
    if (elapsed + kTimeTolerance >= duration) elapsed = duration;
    if (onUpdate) {
      auto update = onUpdate;  // outlives a Cancel from inside
      update(static_cast<float>(elapsed));
      if (done) return;
    }
    if (elapsed < duration) return;
    // Copied first because End clears the member, and so does a looping action that cancels its
    // own timer while it runs.
    auto complete = onComplete;
    if (looped) {
      // Time past the end is not carried over: at 0.9 of 1 second, a step of 0.3 completes once
      // and the next run starts from 0.
      elapsed = 0;
    } else {
      End();
    }
    if (complete) complete();
  }
};

namespace {

std::vector<std::shared_ptr<TimerState>>& List() {
  static std::vector<std::shared_ptr<TimerState>> timers;
  return timers;
}

void Advance() {
  auto& timers = List();
  // Timers registered by actions during the pass wait for the next frame.
  for (std::size_t i = 0, n = timers.size(); i < n; ++i) {
    // A copy of the pointer, not a reference: an action that registers a timer may make the vector
    // reallocate.
    std::shared_ptr<TimerState> timer = timers[i];
    if (!timer->done) timer->Step(timer->realTime ? Time::unscaledDeltaTime() : Time::deltaTime());
  }
  std::erase_if(timers, [](const auto& t) { return t->done; });
}

const LoopStep step(PlayerLoop::Phase::Poll, &Advance);
const LoopTeardown teardown(PlayerLoop::Teardown::Motion, [] { Timers::CancelAll(); });

}  // namespace

bool Timer::isDone() const {
  auto s = state_.lock();
  return !s || s->done;
}
bool Timer::isPaused() const {
  auto s = state_.lock();
  return s && !s->done && s->paused;
}
float Timer::elapsed() const {
  auto s = state_.lock();
  return s ? static_cast<float>(s->elapsed) : 0.0f;
}
float Timer::duration() const {
  auto s = state_.lock();
  return s ? static_cast<float>(s->duration) : 0.0f;
}
void Timer::Pause() {
  if (auto s = state_.lock()) s->paused = true;
}
void Timer::Resume() {
  if (auto s = state_.lock()) s->paused = false;
}
void Timer::Cancel() {
  if (auto s = state_.lock()) s->End();
}

Timer Timers::Register(float duration, std::function<void()> onComplete, std::function<void(float)> onUpdate,
                       bool isLooped, bool useRealTime, const Object* owner) {
  auto state = std::make_shared<TimerState>();
  // NaN, infinite and negative durations become 0, which completes at the first step, or on every
  // unpaused step when looped.
  state->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0;
  state->onComplete = std::move(onComplete);
  state->onUpdate = std::move(onUpdate);
  state->looped = isLooped;
  state->realTime = useRealTime;
  if (owner) {
    state->hasOwner = true;
    state->owner = owner;
  }
  List().push_back(state);
  return Timer(state);
}

void Timers::CancelAll() {
  // Left for the next pass to remove: this may run from inside one.
  for (const auto& timer : List()) timer->End();
}

// Cancelled timers stay listed until the next pass, so the list's size would count too many.
int Timers::activeCount() {
  return static_cast<int>(std::count_if(List().begin(), List().end(), [](const auto& t) { return !t->done; }));
}

}  // namespace engine
