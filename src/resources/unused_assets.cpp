/*
 * Collects assets in one static list and sweeps it on request, when an entry is forgotten because
 * its asset is gone, kept for a later sweep, or destroyed.
 */
#include "resources/unused_assets.h"

#include <algorithm>
#include <vector>

#include "engine/object/ref.h"
#include "resources/loader/resource_manager.h"

namespace Quill {
namespace {

std::vector<engine::Ref<engine::Asset>>& Kept() {
  static std::vector<engine::Ref<engine::Asset>> kept;
  return kept;
}

}  // namespace

void KeepUntilUnused(engine::Asset* asset) {
  if (asset) Kept().emplace_back(asset);
}

void UnloadUnusedAssets() {
  auto& kept = Kept();
  std::vector<engine::Ref<engine::Asset>> still;
  for (const auto& ref : kept) {
    engine::Asset* asset = ref.get();
    if (!asset) continue;
    bool runtimeOwned = asset->owner() == &engine::RuntimeAssets();  // its bundle is closed
    // Destroying takes both conditions: the runtime store owns the asset and the loader does not
    // list its instance ID.
    if (!runtimeOwned || ResourceManager::_goInstanceIDList.count(asset->GetInstanceID())) {
      still.push_back(ref);
    } else {
      engine::Object::DestroyImmediate(asset);
    }
  }
  kept.swap(still);
}

}  // namespace Quill
