// engine.AssetBundle as scripts see it: assets by name, read as the class given last.
#include "engine/bundle/asset_bundle.h"
#include "engine/lua/bind.h"

namespace engine::lua {
namespace {

const Registration<AssetBundle, Object> assetBundle("engine.AssetBundle", [](ClassBuilder<AssetBundle>& cls) {
  cls.Method("LoadAsset", [](AssetBundle& bundle, std::string name, std::optional<TypeArg> type) {
        return bundle.LoadAsset(name, type && type->cls ? type->cls->type : std::type_index(typeid(Asset)));
      })
      .Method("Contains", &AssetBundle::Contains)
      .Method("GetAllAssetNames", &AssetBundle::GetAllAssetNames)
      .Method("Unload", &AssetBundle::Unload);
});

}  // namespace
}  // namespace engine::lua
