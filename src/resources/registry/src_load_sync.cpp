// Synchronous opens: outside counting (GetBundle) and counted with dependencies (LoadSync).
#include <filesystem>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "resources/registry/src.h"

namespace {

std::optional<std::string> LocalBundleFile(const std::string& name) {
  if (SRC::Local.folder.empty()) return std::nullopt;
  std::string path = SRC::BundlePath(SRC::Local, name);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  return path;
}

}  // namespace

engine::AssetBundle* SRC::GetBundle(const std::string& name) {
  if (!IsPlainFileName(name)) {
    engine::Debug::LogError(fmt::format("LoadAssetbundle path error ! assetName:{0}", name));
    return nullptr;
  }
  if (std::optional<std::string> local = LocalBundleFile(name))
    if (engine::AssetBundle* bundle = engine::AssetBundle::LoadFromFile(*local)) return bundle;
  std::optional<std::string> package = PackageBundlePath(name);
  if (!package) return nullptr;
  return engine::AssetBundle::LoadFromFile(*package, abStartIndex);
}

// A loaded entry without a bundle (its asynchronous open failed, or somebody closed it) gets
// one more synchronous try, so that a file downloaded meanwhile is found.
engine::AssetBundle* SRC::RetryFailed(AssetBundleObject& object) {
  object._ab = GetBundle(object._abName);
  return object._ab.get();
}

engine::AssetBundle* SRC::LoadSync(const std::string& name) {
  ObjectPtr object;
  if (ObjectPtr* loaded = _loadedABList.Find(name)) {
    object = *loaded;
    if (!object->_ab && !RetryFailed(*object)) return nullptr;
    ++object->_refCount;
    for (const ObjectPtr& depend : std::vector<ObjectPtr>(object->_depends)) LoadSync(depend->_abName);
    return object->_ab.get();
  }
  ObjectPtr* loading = _loadingABList.Find(name);
  ObjectPtr* ready = loading ? nullptr : _readyABList.Find(name);
  if (loading || ready) {
    object = loading ? *loading : *ready;
    ++object->_refCount;
    for (const ObjectPtr& depend : std::vector<ObjectPtr>(object->_depends)) LoadSync(depend->_abName);
    // A queued object has no pending open; a loading one is taken from its pending open.
    if (ready && !object->_request && !object->_ab) object->_ab = GetBundle(name);
    FinishOpen(object);
    if (object->_ab) return object->_ab.get();
    Unload(name);  // nothing opened: give the reference back
    return nullptr;
  }
  engine::AssetBundle* bundle = GetBundle(name);
  if (!bundle) return nullptr;
  object = std::make_shared<AssetBundleObject>(name);
  object->_refCount = 1;
  object->_ab = bundle;
  for (const std::string& dependency : std::vector<std::string>(Dependencies(name))) {
    if (!LoadSync(dependency)) continue;  // a dependency that cannot be opened is skipped
    if (ObjectPtr* opened = _loadedABList.Find(dependency)) object->_depends.push_back(*opened);
  }
  _loadedABList.Insert(name, object);
  return bundle;
}
