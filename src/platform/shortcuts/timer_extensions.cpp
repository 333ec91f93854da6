#include "platform/shortcuts/timer_extensions.h"

#include "engine/log/log.h"
#include "engine/object/component.h"

engine::Timer TimerExtensions::AttachTimer(engine::Component* behaviour, float duration, std::function<void()> onComplete,
                                           std::function<void(float)> onUpdate, bool isLooped, bool useRealTime) {
  if (!behaviour) {
    // An owner that is already gone would end the timer at once, unseen.
    engine::Debug::LogError("TimerExtensions.AttachTimer: no component to own the timer");
    return {};
  }
  return engine::Timers::Register(duration, std::move(onComplete), std::move(onUpdate), isLooped, useRealTime, behaviour);
}
