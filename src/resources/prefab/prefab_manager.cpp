/*
 * Turns template paths into asset names and makes named live copies of the templates. Load and
 * GetInstance share Copy, which trims the name, while LoadAsync instantiates by itself and leaves
 * the name alone. Load and LoadAsync borrow a template reference around the copy; GetInstance
 * leaves the reference with its caller.
 */
#include "resources/prefab/prefab_manager.h"

#include <algorithm>

#include "engine/log/log.h"
#include "resources/loader/resource_manager.h"

namespace Quill {

std::string PrefabManager::ResourcePath(const std::string& path) {
  // Works on its own copy of the path: "ui\login\Panel" becomes "ui/login/Panel.prefab".
  std::string file = path;
  std::replace(file.begin(), file.end(), '\\', '/');
  return file + ResourceManager::PrefabFileExt;
}

engine::GameObject* PrefabManager::Copy(engine::ObjectTemplate* prefab, engine::GameObject* parent, bool active) {
  if (!prefab) return nullptr;
  engine::GameObject* copy = engine::Instantiate(*prefab, parent);
  if (!copy) return nullptr;
  copy->SetActive(active);
  const std::string& name = copy->name();
  // Cuts by length without looking at the text: "Panel(Clone)" has 12 characters, 12 - 7 leaves
  // "Panel". A name of 7 characters or fewer becomes empty, as the unsigned subtraction would
  // otherwise wrap round.
  copy->SetName(name.substr(0, name.size() > SuffixLengthClone ? name.size() - SuffixLengthClone : 0));
  return copy;
}

engine::GameObject* PrefabManager::Load(const std::string& path, engine::GameObject* parent, bool active) {
  engine::ObjectTemplate* prefab = GetPrefab(path);
  engine::GameObject* copy = Copy(prefab, parent, active);
  ResourceManager::Unload(prefab);
  return copy;
}

void PrefabManager::LoadAsync(const std::string& path, std::function<void(engine::GameObject*)> callBack) {
  ResourceManager::LoadPrefabAsync(ResourcePath(path), [callBack = std::move(callBack)](engine::ObjectTemplate* prefab) {
    if (!callBack) return;
    if (!prefab) {
      engine::Debug::LogError("PrefabManager: no template to copy");
      return;
    }
    engine::GameObject* copy = engine::Instantiate(*prefab);
    if (copy) callBack(copy);
    // Comes after the callback, so the template is still referenced while the callback works on
    // the copy.
    ResourceManager::Unload(prefab);
  });
}

engine::ObjectTemplate* PrefabManager::GetPrefab(const std::string& path) {
  return ResourceManager::Load<engine::ObjectTemplate>(ResourcePath(path), "", false);
}

engine::GameObject* PrefabManager::GetInstance(engine::ObjectTemplate* prefab, engine::GameObject* parent) {
  return Copy(prefab, parent, true);
}

}  // namespace Quill
