// Object templates and scenes as bundles store them: the object document itself.
#include "engine/asset/asset_types.h"
#include "engine/doc/instantiate.h"
#include "engine/doc/scene_asset.h"

namespace engine {
namespace {

// An object template or a scene is its object document; the worker parses the JSON.
template <class T>
AssetDecoder DocumentDecoder() {
  AssetDecoder d;
  d.decode = [](std::vector<std::uint8_t> bytes, std::string& error) -> std::any {
    Json document = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (document.is_discarded()) {
      error = "the document is not valid JSON";
      return {};
    }
    return document;
  };
  d.create = [](AssetMaker& maker, std::any& decoded, std::string&) -> Asset* {
    return maker.store().Create<T>(maker.name(), std::any_cast<Json>(std::move(decoded)));
  };
  return d;
}

const AssetTypeRegistration<ObjectTemplate> objectTemplate(ObjectTemplate::kTypeTag, DocumentDecoder<ObjectTemplate>());
const AssetTypeRegistration<SceneAsset> sceneAsset(SceneAsset::kTypeTag, DocumentDecoder<SceneAsset>());

}  // namespace
}  // namespace engine
