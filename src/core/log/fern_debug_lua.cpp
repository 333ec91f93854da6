// FernDebug as scripts see it: the debug lines and their on-screen word list.
#include "core/log/fern_debug.h"
#include "engine/lua/bind.h"

namespace {
struct FernDebugClass {};

const engine::lua::Registration<FernDebugClass> fernDebug("FernDebug", [](engine::lua::ClassBuilder<FernDebugClass>& cls) {
  cls.Static("Log", [](std::string word) { FernDebug::Log(word); })
      .Static("Clean", [] { FernDebug::Clean(); })
      .StaticProperty("words", [] { return FernDebug::words; });
});

}  // namespace
