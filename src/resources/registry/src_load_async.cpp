// Asynchronous opens: references, waiters, dependency counting, starting and finishing opens.
#include <filesystem>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "resources/registry/src.h"

// Counts the object and, through _depends, everything below it; a dependency reached by two paths
// is counted on both. Unload walks the same way, so an AddRef of A over B (A 1 to 2, B 1 to 2) is
// undone by one Unload of A.
void SRC::AddRef(AssetBundleObject& object) {
  ++object._refCount;
  for (const ObjectPtr& depend : std::vector<ObjectPtr>(object._depends)) AddRef(*depend);
}

SRC::ObjectPtr SRC::LoadAsync(const std::string& name, AssetBundleLoadCallBack callback) {
  const Quill::DictKey key(name);
  if (ObjectPtr* loaded = _loadedABList.Find(key)) {
    // This copy keeps the object alive while the callback runs, since the callback may change the
    // lists.
    ObjectPtr object = *loaded;
    AddRef(*object);
    if (callback) callback(object->_ab.get());
    return object;
  }
  ObjectPtr* pending = _loadingABList.Find(key);
  if (!pending) pending = _readyABList.Find(key);
  if (pending) {
    ObjectPtr object = *pending;
    AddRef(*object);
    if (callback) object->_callFunList.push_back(std::move(callback));
    return object;
  }
  auto object = std::make_shared<AssetBundleObject>(name);
  object->_refCount = 1;
  if (callback) object->_callFunList.push_back(std::move(callback));
  const std::vector<std::string> dependencies = Dependencies(name);
  // Set before the loop because an already loaded dependency calls back inside it: with two
  // dependencies, one of them loaded, the count drops from 2 to 1 before the loop ends.
  object->_dependLoadingCount = static_cast<std::int32_t>(dependencies.size());
  // The dependency stores the callback and the object stores the dependency, so a shared pointer
  // here would form a cycle.
  std::weak_ptr<AssetBundleObject> parent = object;
  for (const std::string& dependency : dependencies)
    object->_depends.push_back(
        LoadAsync(dependency, [parent, dependency](engine::AssetBundle*) { OnDependencyLoaded(parent, dependency); }));
  if (static_cast<int>(_loadingABList.size()) < MAX_LOADING_COUNT) {
    StartOpen(object);
    _loadingABList.Insert(key, object);
  } else {
    _readyABList.Insert(key, object);
  }
  return object;
}

void SRC::OnDependencyLoaded(const std::weak_ptr<AssetBundleObject>& parent, const std::string& dependency) {
  ObjectPtr object = parent.lock();
  if (!object) return;
  if (object->_dependLoadingCount <= 0) {
    engine::Debug::LogError(fmt::format("LoadAssetbundle depend error ! assetName:{0}", dependency));
    return;
  }
  // Whichever ends last finishes the object: if its own open is still running when the count
  // reaches 0, Update finishes it in a later step.
  if (--object->_dependLoadingCount == 0 && object->OpenDone()) FinishOpen(object);
}

// The local revision's file when there is one, else the package file (through the name map and
// after the head text, as synchronous opens read it).
void SRC::StartOpen(const ObjectPtr& object) {
  const std::string& name = object->_abName;
  if (IsPlainFileName(name)) {
    std::string local = Local.folder.empty() ? std::string() : BundlePath(Local, name);
    std::error_code ec;
    if (!local.empty() && std::filesystem::is_regular_file(local, ec)) {
      object->_request = engine::AssetBundle::LoadFromFileAsync(local);
    } else if (std::optional<std::string> package = PackageBundlePath(name)) {
      // The package file is read from past its head text, so 12 bytes of it give offset 12; the
      // local file above is read from its start.
      object->_request = engine::AssetBundle::LoadFromFileAsync(*package, abStartIndex);
    }
  }
  if (!object->_request) {
    engine::Debug::LogError(fmt::format("LoadAssetbundle path error ! assetName:{0}", name));
    object->_openFailed = true;
  }
}

void SRC::FinishOpen(const ObjectPtr& object) {
  if (object->_request) {
    object->_ab = object->_request->assetBundle();
    object->_request.reset();
  }
  object->_openFailed = false;
  const Quill::DictKey name(object->_abName);
  // The single | runs both erases whatever the first returns; || would skip the rest. An object in
  // none of the lists is not added.
  bool listed = _loadingABList.Erase(name) | _readyABList.Erase(name) | _loadedABList.Contains(name);
  if (listed) _loadedABList.Insert(name, object);
  // Swapped out so that each waiter runs once and the loop does not walk a list that a waiter can
  // change.
  std::vector<AssetBundleLoadCallBack> waiters;
  waiters.swap(object->_callFunList);
  for (const AssetBundleLoadCallBack& waiter : waiters) waiter(object->_ab.get());
}
