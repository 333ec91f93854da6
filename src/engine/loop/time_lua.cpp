// engine.Time as scripts see it.
#include "engine/loop/time.h"
#include "engine/lua/bind.h"

namespace engine::lua {
namespace {

// Constructed during static initialization, before any script can ask for the class. Properties
// given one function are read-only to scripts. Writes go through the C++ setters, so a
// fixedDeltaTime of 0 or less keeps the old step and a timeScale of -1 is stored as 0.
const Registration<Time> time("engine.Time", [](ClassBuilder<Time>& cls) {
  cls.StaticProperty("time", &Time::time)
      .StaticProperty("deltaTime", &Time::deltaTime)
      .StaticProperty("unscaledTime", &Time::unscaledTime)
      .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
      .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup)
      .StaticProperty("fixedTime", &Time::fixedTime)
      .StaticProperty("fixedDeltaTime", &Time::fixedDeltaTime, &Time::SetFixedDeltaTime)
      .StaticProperty("timeScale", &Time::timeScale, &Time::SetTimeScale)
      .StaticProperty("maximumDeltaTime", &Time::maximumDeltaTime, &Time::SetMaximumDeltaTime)
      .StaticProperty("frameCount", &Time::frameCount)
      .StaticProperty("inFixedTimeStep", &Time::inFixedTimeStep);
});

}  // namespace
}  // namespace engine::lua
