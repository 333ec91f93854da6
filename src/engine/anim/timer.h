#pragma once
// Timers: an action after a duration, with an optional action on every frame given the
// seconds elapsed, advanced in the Poll phase of the frame (scaled time, or unscaled with
// `useRealTime`). A looping timer starts over when it completes. A timer with an owner dies
// quietly, without its actions, once the owner is destroyed. A `Timer` handle of a finished
// timer reads done and ignores every call.
#include <functional>
#include <memory>

#include "engine/object/ref.h"

namespace engine {

struct TimerState;

class Timer {
 public:
  Timer() = default;

  bool isDone() const;
  bool isPaused() const;
  // Seconds into the current run.
  float elapsed() const;
  float duration() const;

  void Pause();
  void Resume();
  // Ends the timer without its actions.
  void Cancel();

 private:
  friend class Timers;
  explicit Timer(std::weak_ptr<TimerState> state) : state_(std::move(state)) {}

  std::weak_ptr<TimerState> state_;
};

class Timers {
 public:
  static Timer Register(float duration, std::function<void()> onComplete,
                        std::function<void(float)> onUpdate = nullptr, bool isLooped = false,
                        bool useRealTime = false, const Object* owner = nullptr);
  static void CancelAll();
  static int activeCount();
};

}  // namespace engine
