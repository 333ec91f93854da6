// FernDebug as scripts see it: the debug lines and their on-screen word list.
#include "core/core_bindings.h"
#include "core/log/fern_debug.h"
#include "engine/lua/bind.h"

namespace {
struct FernDebugClass {};
}  // namespace

void BindFernDebug(engine::ScriptHost& host) {
  engine::lua::ClassBuilder<FernDebugClass>(host, "FernDebug")
      .Static("Log", [](std::string word) { FernDebug::Log(word); })
      .Static("Clean", [] { FernDebug::Clean(); })
      .StaticProperty("words", [] { return FernDebug::words; });
}
