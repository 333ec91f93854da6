#pragma once
// Timers owned by a component: they die with it.
#include <functional>

#include "engine/anim/timer.h"

namespace engine {
class Component;
}

class TimerExtensions {
 public:
  // `onUpdate` is given the seconds elapsed; `useRealTime` runs on unscaled time.
  static engine::Timer AttachTimer(engine::Component* behaviour, float duration, std::function<void()> onComplete,
                                   std::function<void(float)> onUpdate = nullptr, bool isLooped = false,
                                   bool useRealTime = false);
};
