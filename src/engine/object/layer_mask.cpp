/*
 * Maps layer names to indices and bit masks through one fixed table.
 */
#include "engine/object/layer_mask.h"

#include <array>
#include <string_view>

namespace engine {
namespace {

// Entries 3 and 6 to 31 are empty, meaning unnamed.
constexpr std::array<std::string_view, 32> kNames = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};

}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
  // Otherwise "" would match the unnamed layer 3.
  if (name.empty()) return -1;
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<int>(i);
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= static_cast<int>(kNames.size())) return {};
  return std::string(kNames[static_cast<std::size_t>(layer)]);
}

int LayerMask::GetMask(const std::string& name) {
  int layer = NameToLayer(name);
  // "UI" is layer 5, giving 32.
  return layer < 0 ? 0 : 1 << layer;
}

}  // namespace engine
