// engine.Debug as scripts see it.
#include "engine/log/log.h"
#include "engine/lua/bind.h"

namespace engine::lua {

void BindDebug(ScriptHost& host) {
  ClassBuilder<Debug>(host, "engine.Debug")
      .Static("Log", [](std::string text) { Debug::Log(text); })
      .Static("LogWarning", [](std::string text) { Debug::LogWarning(text); })
      .Static("LogError", [](std::string text) { Debug::LogError(text); });
}

}  // namespace engine::lua
