/*
 * Turns a scene name into an asset path, asks ResourceManager which bundle that path belongs to,
 * and loads the asset only if the manifest lists the bundle.
 */
#include "resources/scenes/bundle_scenes.h"

#include <algorithm>

#include "engine/doc/scene_asset.h"
#include "resources/loader/resource_manager.h"
#include "resources/registry/src.h"

namespace Quill {

engine::Json BundleScenes::Find(const std::string& name) {
  engine::AssetBundleManifest* manifest = SRC::mainManifest.get();
  if (!manifest || name.empty()) return nullptr;
  std::string path = "Scenes/" + name + ".scene";
  std::string bundle = ResourceManager::GetBundleNameByAssetName(path, false);
  const auto& bundles = manifest->GetAllAssetBundles();
  if (!SRC::IsPlainFileName(bundle) || std::find(bundles.begin(), bundles.end(), bundle) == bundles.end()) return nullptr;
  engine::SceneAsset* scene = ResourceManager::Load<engine::SceneAsset>(path, "", false);
  // The document is copied out before Unload gives the asset back, so the result does not depend
  // on the asset.
  engine::Json document = scene ? scene->document() : engine::Json();
  ResourceManager::Unload(scene);
  return document;
}

}  // namespace Quill
