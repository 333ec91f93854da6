// Releasing references, held bundles and the per-frame step.
#include <fmt/format.h>

#include "engine/log/log.h"
#include "resources/registry/src.h"

void SRC::Unload(const std::string& name) {
  ObjectPtr object = Find(name);
  if (!object) {
    engine::Debug::LogError(fmt::format("UnLoadAssetbundle error ! assetName:{0}", name));
    return;
  }
  if (object->_refCount <= 0) {
    engine::Debug::LogError(fmt::format("UnLoadAssetbundle refCount error ! assetName:{0}", name));
    return;
  }
  --object->_refCount;
  for (const ObjectPtr& depend : std::vector<ObjectPtr>(object->_depends)) Unload(depend->_abName);
  if (object->_refCount == 0) _unloadABList.Insert(name, object);
}

void SRC::HandleAB(const std::vector<std::string>& names) {
  for (const std::string& name : names) LoadSync(name);
}

// Closes an unreferenced object once its open has finished; a new reference keeps it.
void SRC::CloseUnreferenced(const ObjectPtr& object) {
  const std::string& name = object->_abName;
  if (object->_refCount > 0 || !Find(name)) {
    _unloadABList.Erase(name);
    return;
  }
  if (!_loadedABList.Contains(name)) return;  // still opening: closed in the step after it finishes
  if (engine::AssetBundle* bundle = object->_ab.get()) {
    bundle->Unload(false);  // assets already taken from it stay alive
  } else {
    engine::Debug::LogError(fmt::format("LoadAssetbundle DoUnload error ! assetName:{0}", name));
  }
  object->_ab.reset();
  object->_depends.clear();
  _loadedABList.Erase(name);
  _unloadABList.Erase(name);
}

void SRC::Update() {
  // The batch borrows the scratch list; a callback that runs a step of its own gets an empty one.
  std::vector<ObjectPtr> batch;
  batch.swap(tempLoadeds);
  batch.clear();
  if (!_loadingABList.empty()) {
    for (auto& [name, object] : _loadingABList)
      if (object->_dependLoadingCount == 0 && object->OpenDone()) batch.push_back(object);
    for (const ObjectPtr& object : batch) FinishOpen(object);
    batch.clear();
  }
  if (!_readyABList.empty() && static_cast<int>(_loadingABList.size()) < MAX_LOADING_COUNT) {
    std::size_t room = MAX_LOADING_COUNT - _loadingABList.size();
    for (auto& [name, object] : _readyABList) {
      if (batch.size() == room) break;
      batch.push_back(object);
    }
    for (const ObjectPtr& object : batch) {
      const Quill::DictKey name(object->_abName);
      _readyABList.Erase(name);
      StartOpen(object);
      _loadingABList.Insert(name, object);
    }
    batch.clear();
  }
  if (!_unloadABList.empty()) {
    for (auto& [name, object] : _unloadABList) batch.push_back(object);
    for (const ObjectPtr& object : batch) CloseUnreferenced(object);
    batch.clear();
  }
  tempLoadeds.swap(batch);
}
