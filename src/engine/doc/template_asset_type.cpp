// Object templates as bundles store them: the object document itself.
#include "engine/asset/asset_types.h"
#include "engine/doc/instantiate.h"

namespace engine {
namespace {

// An object template is its object document; the worker parses the JSON.
AssetDecoder TemplateDecoder() {
  AssetDecoder d;
  d.decode = [](std::vector<std::uint8_t> bytes, std::string& error) -> std::any {
    Json document = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (document.is_discarded()) {
      error = "the template is not valid JSON";
      return {};
    }
    return document;
  };
  d.create = [](AssetMaker& maker, std::any& decoded, std::string&) -> Asset* {
    return maker.store().Create<ObjectTemplate>(maker.name(), std::any_cast<Json>(std::move(decoded)));
  };
  return d;
}

const AssetTypeRegistration<ObjectTemplate> objectTemplate(ObjectTemplate::kTypeTag, TemplateDecoder());

}  // namespace
}  // namespace engine
