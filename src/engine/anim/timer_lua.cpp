// engine.Timer as scripts see it: a handle that reads done once its timer has ended.
#include "engine/anim/timer.h"
#include "engine/lua/bind.h"

namespace engine::lua {
namespace {

const Registration<Timer> timer("engine.Timer", [](ClassBuilder<Timer>& cls) {
  cls.Property("isDone", &Timer::isDone)
      .Property("isPaused", &Timer::isPaused)
      .Property("elapsed", &Timer::elapsed)
      .Property("duration", &Timer::duration)
      .Method("Pause", &Timer::Pause)
      .Method("Resume", &Timer::Resume)
      .Method("Cancel", &Timer::Cancel);
});

}  // namespace
}  // namespace engine::lua
