#pragma once
// Scenes kept in bundles: the scene `name` is the asset "Scenes/{name}.scene", one bundle per
// asset, found through the dependency manifest so that a name no bundle holds costs no open.
#include <string>

#include "engine/object/fields.h"

namespace Quill {

class BundleScenes {
 public:
  BundleScenes() = delete;

  // The scene's object document; null when no bundle of the manifest holds it.
  static engine::Json Find(const std::string& name);
};

}  // namespace Quill
