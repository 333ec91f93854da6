/*
 * Empties the registry and closes every bundle regardless of reference counts. Objects are
 * stripped first, then the lists go, then the remaining bundles and the manifest. Waiting load
 * callbacks are dropped without being called.
 */
#include "resources/registry/src.h"
#include "resources/unused_assets.h"

void SRC::Clean() {
  for (auto* list : {&_readyABList, &_loadingABList, &_loadedABList}) {
    for (auto& [name, object] : *list) {
      object->_depends.clear();
      object->_callFunList.clear();
      // An open still in flight would otherwise open its bundle after everything is closed.
      if (object->_request) {
        if (engine::AssetBundle* late = object->_request->assetBundle()) late->Unload(true);
        object->_request.reset();
      }
      if (engine::AssetBundle* bundle = object->_ab.get()) bundle->Unload(true);
      object->_ab.reset();
    }
  }
  _readyABList.Clear();
  _loadingABList.Clear();
  _loadedABList.Clear();
  _unloadABList.Clear();
  tempLoadeds.clear();
  engine::AssetBundle::UnloadAllAssetBundles(true);
  // The manifest was kept when its own bundle closed, so it is destroyed separately here.
  if (engine::AssetBundleManifest* manifest = mainManifest.get()) engine::Object::DestroyImmediate(manifest);
  mainManifest.reset();
  Quill::UnloadUnusedAssets();
}
