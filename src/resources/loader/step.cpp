// The per-frame step: delivering callbacks, collecting finished reads, counting down releases.
#include "engine/log/log.h"
#include "resources/loader/call_safely.h"
#include "resources/loader/resource_manager.h"
#include "resources/registry/src.h"

namespace Quill {

void ResourceManager::Update() { Step(); }

// Reads that finish in LoadingPass are delivered there, within the same step; DeliveredLoadsPass
// serves the objects already waiting in _loadedAsyncList.
void ResourceManager::Step() {
  DeliveredLoadsPass();
  LoadingPass();
  ReleasePass();
  SRC::Update();
}

void ResourceManager::DeliverCallbacks(const ObjectPtr& object) {
  auto& list = object->_callbackList;
  if (list.empty()) return;
  // Only callbacks present when the count was locked are run. With a count of 2 and a list of 3,
  // the first two run and are erased, and the third stays. A negative count is taken as 0.
  std::size_t count = std::min<std::size_t>(std::max(object->_lockCallbackCount, 0), list.size());
  object->_delivering = true;
  for (std::size_t i = 0; i < count; ++i) {
    // A copy, since the callback may change this list while it runs.
    AssetsLoadCallback callback = list[i];
    if (!callback) continue;
    // Each delivered callback owns one reference, taken before the call so that an Unload inside
    // it finds the reference counted. Blanked entries take none.
    ++object->_refCount;
    CallSafely(callback, object->_assetName, object->_asset.get());
  }
  object->_delivering = false;
  object->_lockCallbackCount = 0;
  // Withdrawals during delivery only blanked entries, so the first `count` are still these.
  list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min(count, list.size())));
}

void ResourceManager::DeliveredLoadsPass() {
  std::size_t n = _loadedAsyncList.size();
  if (n == 0) return;
  std::vector<ObjectPtr> batch(_loadedAsyncList.begin(), _loadedAsyncList.begin() + static_cast<std::ptrdiff_t>(n));
  // All counts are locked before the first delivery, so a callback that one object adds to another
  // of the batch is not run in this round.
  for (const ObjectPtr& object : batch) object->_lockCallbackCount = static_cast<std::int32_t>(object->_callbackList.size());
  for (const ObjectPtr& object : batch) DeliverCallbacks(object);
  // Clean() from a callback empties the list; what was appended meanwhile waits for the next frame.
  _loadedAsyncList.erase(_loadedAsyncList.begin(),
                         _loadedAsyncList.begin() + static_cast<std::ptrdiff_t>(std::min(n, _loadedAsyncList.size())));
}

void ResourceManager::LoadingPass() {
  if (_loadingList.empty()) return;
  std::vector<ObjectPtr> batch;
  // Borrows the storage of tempLoadeds, which is handed back at the end, to spare an allocation
  // each frame.
  batch.swap(tempLoadeds);
  batch.clear();
  for (auto& [name, object] : _loadingList) {
    if (!object->_request || !object->_request->isDone()) continue;
    engine::Asset* asset = object->_request->asset();
    object->_request.reset();
    if (!asset) {
      ObjectPtr failed = object;  // the list entry goes away below
      _loadingList.Erase(failed->_assetName);
      Drop(failed);
      engine::Debug::LogError("AssetsLoadMgr assetObj._asset Null " + failed->_assetName);
      failed->_callbackList.clear();
      // Erasing the entry invalidated the loop's iterator, so the walk must stop here. Objects
      // already in the batch are still delivered below, and the other finished reads are found
      // again by the next pass.
      break;
    }
    Loaded(object, asset);
    batch.push_back(object);
  }
  for (const ObjectPtr& object : batch) {
    // The lists change only after the walk, and for the whole batch before any callback runs, so a
    // callback finds its neighbours in _loadedList too.
    _loadingList.Erase(object->_assetName);
    _loadedList.Insert(object->_assetName, object);
    object->_lockCallbackCount = static_cast<std::int32_t>(object->_callbackList.size());
  }
  for (const ObjectPtr& object : batch) DeliverCallbacks(object);
  batch.clear();
  tempLoadeds.swap(batch);
}

void ResourceManager::ReleasePass() {
  if (_unloadList.empty()) return;
  std::vector<ObjectPtr> release, keep;
  for (auto& [name, object] : _unloadList) {
    if (object->_isWeak && object->_refCount == 0 && object->_callbackList.empty()) {
      // The object goes on the pass after the tick has become negative: from 2 it counts 1, 0, -1
      // over three passes and is released on the fourth.
      if (object->_unloadTick < 0) {
        release.push_back(object);
      } else {
        --object->_unloadTick;
      }
    } else if (object->_refCount > 0 || !object->_isWeak) {
      // In use again, or no longer weak: it leaves the unload list. A weak, unreferenced object
      // with callbacks waiting stays listed, its tick unchanged.
      keep.push_back(object);
    }
  }
  for (const ObjectPtr& object : keep) _unloadList.Erase(object->_assetName);
  for (const ObjectPtr& object : release) {
    _loadedList.Erase(object->_assetName);
    Release(object);
    _unloadList.Erase(object->_assetName);
  }
}

}  // namespace Quill
