// FernPath as scripts see it.
#include "core/path/fern_path.h"
#include "engine/lua/bind.h"

namespace {
// An empty tag to register under; everything bound below is static, so no instance is needed.
struct FernPathClass {};

const engine::lua::Registration<FernPathClass> fernPath("FernPath", [](engine::lua::ClassBuilder<FernPathClass>& cls) {
  // The functions themselves are handed over, not their results, so no path is fixed at the moment
  // of registration.
  cls.StaticProperty("Streaming", &FernPath::Streaming)
      .StaticProperty("Persistent", &FernPath::Persistent)
      .StaticProperty("Src", &FernPath::Src)
      .StaticProperty("Resources", &FernPath::Resources)
      .StaticProperty("Code", &FernPath::Code)
      .StaticProperty("Download", &FernPath::Download)
      .StaticProperty("Cache", &FernPath::Cache)
      .StaticProperty("LocalLua", &FernPath::LocalLua)
      .Static("Format", [](std::string target) { return FernPath::Format(target); });
});

}  // namespace
