// SRC as scripts see it: bundles by name with their references counted.
#include "engine/bundle/asset_bundle.h"
#include "engine/lua/bind.h"
#include "resources/registry/src.h"

namespace {
struct SRCClass {};

const engine::lua::Registration<SRCClass> src("SRC", [](engine::lua::ClassBuilder<SRCClass>& cls) {
  cls.Static("GetBundle", [](std::string name) { return SRC::GetBundle(name); })
      .Static("LoadSync", [](std::string name) { return SRC::LoadSync(name); })
      .Static("LoadAsync", [](std::string name, std::function<void(engine::AssetBundle*)> callback) {
        SRC::LoadAsync(name, [callback = std::move(callback)](engine::AssetBundle* bundle) {
          if (callback) callback(bundle);
        });
      })
      .Static("Unload", [](std::string name) { SRC::Unload(name); })
      .Static("HandleAB", [](std::vector<std::string> names) { SRC::HandleAB(names); })
      .Static("Dependencies", [](std::string name) { return SRC::Dependencies(name); });
});

}  // namespace
