// Asynchronous loads: requests by asset name, waiting for the bundle, then for the asset read.
#include <fmt/format.h>

#include "core/settings/builder_helper.h"
#include "engine/log/log.h"
#include "resources/loader/call_safely.h"
#include "resources/loader/resource_manager.h"
#include "resources/registry/src.h"

namespace Quill {

void ResourceManager::LoadAsync(const std::string& file, bool combineBundle, AssetsLoadCallback callback,
                                std::type_index type) {
  BuilderHelper* settings = BuilderHelper::Instance();
  if (!settings) engine::Debug::LogError("AssetsLoadMgr LoadAsync: no BuilderHelper, loading " + file + " at once");
  if (settings && settings->EditorLoadBundle) {
    LoadAsyncEx(GetAssetName(file), combineBundle, std::move(callback), type);
    return;
  }
  engine::Asset* asset = LoadSync(GetAssetName(file), combineBundle, type);
  if (callback) CallSafely(callback, file, asset);
}

void ResourceManager::LoadAsyncEx(const std::string& assetName, bool combine, AssetsLoadCallback callback,
                                  std::type_index type) {
  if (ObjectPtr* loaded = _loadedList.Find(assetName)) {
    (*loaded)->_callbackList.push_back(std::move(callback));
    _loadedAsyncList.push_back(*loaded);
    return;
  }
  if (ObjectPtr* loading = _loadingList.Find(assetName)) {
    (*loading)->_callbackList.push_back(std::move(callback));
    return;
  }
  auto object = std::make_shared<AssetObject>(assetName, combine, type);
  object->_callbackList.push_back(std::move(callback));
  _loadingList.Insert(assetName, object);
  SRC::LoadAsync(object->bundleName(), [object](engine::AssetBundle* bundle) { OnBundle(object, bundle); });
}

void ResourceManager::OnBundle(const ObjectPtr& object, engine::AssetBundle* bundle) {
  ObjectPtr* listed = _loadingList.Find(object->_assetName);
  bool current = listed && *listed == object;
  if (!bundle) {
    engine::Debug::LogError(fmt::format("LoadAsset request error ! assetName:{0}", object->_assetName));
    if (!current) return;
    // The registry answers a failed bundle at once until it is dropped, so asking again would
    // only fail again: the waiters get an empty asset, and the reference goes back so that the
    // registry forgets the failed bundle and a later request tries the file anew.
    _loadingList.Erase(object->_assetName);
    Drop(object);
    std::vector<AssetsLoadCallback> waiters;
    waiters.swap(object->_callbackList);
    for (const AssetsLoadCallback& waiter : waiters)
      if (waiter) CallSafely(waiter, object->_assetName, nullptr);
    return;
  }
  if (current && !object->_request && !object->_asset)
    object->_request = bundle->LoadAssetAsync(object->_assetName, object->_type);
}

namespace {

template <class T>
AssetsLoadCallback Typed(std::function<void(T*)> callback) {
  if (!callback) return {};
  return [callback = std::move(callback)](const std::string&, engine::Asset* asset) {
    callback(dynamic_cast<T*>(asset));
  };
}

}  // namespace

void ResourceManager::LoadSpriteAsync(const std::string& path, std::function<void(engine::Sprite*)> callback) {
  LoadAsync<engine::Sprite>(path, true, Typed(std::move(callback)));
}

void ResourceManager::LoadTextureAsync(const std::string& path, std::function<void(engine::Texture2D*)> callback) {
  LoadAsync<engine::Texture2D>(path, true, Typed(std::move(callback)));
}

void ResourceManager::LoadPrefabAsync(const std::string& path, std::function<void(engine::ObjectTemplate*)> callback) {
  LoadAsync<engine::ObjectTemplate>(path, false, Typed(std::move(callback)));
}

}  // namespace Quill
