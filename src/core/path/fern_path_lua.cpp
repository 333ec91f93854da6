// FernPath as scripts see it.
#include "core/core_bindings.h"
#include "core/path/fern_path.h"
#include "engine/lua/bind.h"

namespace {
struct FernPathClass {};
}  // namespace

void BindFernPath(engine::ScriptHost& host) {
  engine::lua::ClassBuilder<FernPathClass>(host, "FernPath")
      .StaticProperty("Streaming", &FernPath::Streaming)
      .StaticProperty("Persistent", &FernPath::Persistent)
      .StaticProperty("Src", &FernPath::Src)
      .StaticProperty("Resources", &FernPath::Resources)
      .StaticProperty("Code", &FernPath::Code)
      .StaticProperty("Download", &FernPath::Download)
      .StaticProperty("Cache", &FernPath::Cache)
      .StaticProperty("LocalLua", &FernPath::LocalLua)
      .Static("Format", [](std::string target) { return FernPath::Format(target); });
}
