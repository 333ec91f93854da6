#pragma once
// Names of the object layers (GameObject::layer is an index 0 to 31). The built-in layers keep
// their usual indices: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
#include <string>

namespace engine {

class LayerMask {
 public:
  // -1 for a name no layer has.
  static int NameToLayer(const std::string& name);
  // "" for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  // A mask with the bits of the named layers (unknown names add nothing).
  static int GetMask(const std::string& name);
};

}  // namespace engine
