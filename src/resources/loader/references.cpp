// Giving references back, releasing, and registering assets made elsewhere.
#include <algorithm>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "resources/loader/resource_manager.h"
#include "resources/registry/src.h"
#include "resources/unused_assets.h"

namespace Quill {

// Finds the owner by instance ID, then checks that ID, pointer and count agree before lowering the
// count. Reaching 0 releases nothing yet, it only starts the countdown.
void ResourceManager::Unload(engine::Object* asset) {
  if (!asset || asset->destroyed()) return;
  auto it = _goInstanceIDList.find(asset->GetInstanceID());
  if (it != _goInstanceIDList.end()) {
    ObjectPtr object = it->second;
    // A count already at 0 would go negative and the asset would never be released.
    if (object->_instanceID != asset->GetInstanceID() || object->_asset.get() != asset || object->_refCount <= 0) {
      engine::Debug::LogError(fmt::format("AssetsLoadMgr Destroy error ! assetName:{0}", object->_assetName));
      return;
    }
    if (--object->_refCount == 0 && !_unloadList.Contains(object->_assetName)) {
      // The list size staggers the countdowns: with two objects already waiting, the third gets
      // 600 + 2 = 602.
      object->_unloadTick = UNLOAD_DELAY_TICK_BASE + static_cast<int>(_unloadList.size());
      _unloadList.Insert(object->_assetName, object);
    }
    return;
  }
  // Reached only for objects the loader does not track. Anything but a scene object is left alone.
  if (auto* go = dynamic_cast<engine::GameObject*>(asset)) engine::Object::Destroy(go);
}

void ResourceManager::Release(const ObjectPtr& object) {
  SRC::Unload(object->bundleName());
  if (engine::Asset* asset = object->_asset.get()) {
    if (dynamic_cast<engine::ObjectTemplate*>(asset)) {
      KeepUntilUnused(asset);
    } else {
      // The texture has to be read from the sprite before the sprite is destroyed on the next
      // line.
      if (auto* sprite = dynamic_cast<engine::Sprite*>(asset)) KeepUntilUnused(sprite->texture());
      engine::Object::DestroyImmediate(asset);
    }
  }
  object->_asset.reset();
  auto it = _goInstanceIDList.find(object->_instanceID);
  // The ID may since have been registered for another object, whose entry must survive, so the
  // owner is compared before erasing.
  if (it != _goInstanceIDList.end() && it->second == object) _goInstanceIDList.erase(it);
}

// The name is stored as given, so it must have the form GetAssetName produces for later loads by
// path to find it. The new entry starts with one reference.
void ResourceManager::AddAsset(const std::string& assetName, engine::Asset* asset) {
  if (!asset || _loadedList.Contains(assetName) || _loadingList.Contains(assetName)) {
    engine::Debug::LogError("AssetsLoadMgr AddAsset Error " + assetName);
    return;
  }
  auto object = std::make_shared<AssetObject>(assetName, false, typeid(engine::Asset));
  Loaded(object, asset);
  object->_refCount = 1;
  _loadedList.Insert(assetName, object);
}

// Works only for assets already loaded; one still in the loading list is logged as an error.
void ResourceManager::AddAssetRef(const std::string& assetName) {
  if (ObjectPtr* loaded = _loadedList.Find(assetName)) {
    ++(*loaded)->_refCount;
    return;
  }
  engine::Debug::LogError("AssetsLoadMgr AddAssetRef Error " + assetName);
}

namespace {

// Removes one entry per call, so a callback queued twice needs two removals.
void RemoveFirst(ResourceManager::AssetObject& object, const AssetsLoadCallback& callback) {
  auto& list = object._callbackList;
  auto it = std::find(list.begin(), list.end(), callback);
  if (it == list.end()) return;
  // Entries being delivered are blanked, so that the delivery's count still matches.
  if (object._delivering && it - list.begin() < object._lockCallbackCount) {
    *it = nullptr;
  } else {
    // Outside a delivery any entry may go. During one, only entries behind the locked ones get
    // here: with 3 locked, erasing index 3 shifts none of 0 to 2.
    list.erase(it);
  }
}

}  // namespace

// An empty asset name searches both lists and removes up to one matching entry from each object.
void ResourceManager::RemoveCallBack(const std::string& assetName, const AssetsLoadCallback& callback) {
  if (!callback) return;
  if (assetName.empty()) {
    for (auto* list : {&_loadingList, &_loadedList})
      for (auto& [name, object] : *list) RemoveFirst(*object, callback);
    return;
  }
  ObjectPtr* object = _loadedList.Find(assetName);
  if (!object) object = _loadingList.Find(assetName);
  if (object) RemoveFirst(**object, callback);
}

// A bundle open still pending holds its own pointer to its object, but OnBundle will not find it
// listed and so starts no read.
void ResourceManager::Clean() {
  _loadingList.Clear();
  _loadedList.Clear();
  _unloadList.Clear();
  _loadedAsyncList.clear();
  _goInstanceIDList.clear();
  tempLoadeds.clear();
}

// The qualifier selects the free function; without it the name would resolve to this member and
// recurse.
void ResourceManager::UnloadUnusedAssets() { Quill::UnloadUnusedAssets(); }

}  // namespace Quill
