// engine.Debug as scripts see it.
#include "engine/log/log.h"
#include "engine/lua/bind.h"

namespace engine::lua {
namespace {

// Script lines go through the same Debug calls as the engine's own, so they get the same repeat
// counting and captures.
const Registration<Debug> debug("engine.Debug", [](ClassBuilder<Debug>& cls) {
  cls.Static("Log", [](std::string text) { Debug::Log(text); })
      .Static("LogWarning", [](std::string text) { Debug::LogWarning(text); })
      .Static("LogError", [](std::string text) { Debug::LogError(text); });
});

}  // namespace
}  // namespace engine::lua
