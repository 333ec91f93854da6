// Synchronous loads, including taking over an asset whose asynchronous request is still waiting.
#include <fmt/format.h>

#include "engine/log/log.h"
#include "resources/loader/resource_manager.h"
#include "resources/registry/src.h"

namespace Quill {
namespace {

void LogMissing(const std::string& assetName) {
  engine::Debug::LogError("AssetsLoadMgr assetObj._asset Null " + assetName);
}

}  // namespace

// Indexes the object by the asset's instance ID, which is how Unload gets from a bare asset
// pointer back to its count. The asset must not be null.
void ResourceManager::Loaded(const ObjectPtr& object, engine::Asset* asset) {
  object->_asset = asset;
  object->_instanceID = asset->GetInstanceID();
  _goInstanceIDList[object->_instanceID] = object;
}

void ResourceManager::Drop(const ObjectPtr& object) {
  SRC::Unload(object->bundleName());
}

engine::Asset* ResourceManager::LoadSync(const std::string& assetName, bool combine, std::type_index type) {
  if (ObjectPtr* loaded = _loadedList.Find(assetName)) {
    ++(*loaded)->_refCount;
    return (*loaded)->_asset.get();
  }
  const std::string bundleName = GetBundleName(assetName, combine);
  if (ObjectPtr* loading = _loadingList.Find(assetName)) {
    // This copy keeps the object alive once its entry is erased from the loading list below.
    ObjectPtr object = *loading;
    engine::Asset* asset = nullptr;
    if (!object->_request) {
      // Still waiting for its bundle: open it now; the pending open keeps its own reference.
      if (engine::AssetBundle* bundle = SRC::LoadSync(bundleName)) {
        asset = bundle->LoadAsset(assetName, object->_type);
        // Returns only the reference taken by the LoadSync just above. The one belonging to the
        // asynchronous request stays with the object until Drop or Release.
        SRC::Unload(bundleName);
      }
    }
    if (object->_request) asset = object->_request->asset();  // started by the bundle's waiters meanwhile
    object->_request.reset();
    if (!asset) {
      _loadingList.Erase(assetName);
      Drop(object);
      LogMissing(assetName);
      return nullptr;
    }
    Loaded(object, asset);
    _loadingList.Erase(assetName);
    _loadedList.Insert(assetName, object);
    // Queues the object so that callbacks already waiting on it are still served. When the pending
    // bundle open completes later, OnBundle no longer finds the object in the loading list and
    // starts no second read.
    _loadedAsyncList.push_back(object);
    ++object->_refCount;
    return asset;
  }
  engine::AssetBundle* bundle = SRC::LoadSync(bundleName);
  if (!bundle) return nullptr;
  auto object = std::make_shared<AssetObject>(assetName, combine, type);
  engine::Asset* asset = bundle->LoadAsset(assetName, type);
  if (!asset) {
    // Gives back the bundle reference taken a few lines above; on success the object keeps it
    // until Release.
    Drop(object);
    LogMissing(assetName);
    return nullptr;
  }
  Loaded(object, asset);
  object->_refCount = 1;
  _loadedList.Insert(assetName, object);
  return asset;
}

}  // namespace Quill
