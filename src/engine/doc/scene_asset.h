#pragma once
// A scene kept in a bundle: the object document of its root objects, built into a scene of the
// scene's name when it is loaded.
#include "engine/asset/asset.h"
#include "engine/object/fields.h"

namespace engine {

class SceneAsset final : public Asset {
 public:
  // How bundles store it: the document's JSON text.
  static constexpr const char* kTypeTag = "SceneAsset";

  SceneAsset(std::string name, Json document) : Asset(std::move(name)), document_(std::move(document)) {}
  const Json& document() const { return document_; }

 private:
  Json document_;
};

}  // namespace engine
