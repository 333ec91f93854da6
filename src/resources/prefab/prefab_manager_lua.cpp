// Quill.PrefabManager as scripts see it.
#include "engine/lua/bind.h"
#include "resources/prefab/prefab_manager.h"

namespace {

using Quill::PrefabManager;

// Forwards script calls to the static functions of PrefabManager. Lambdas stand in where the C++
// function has default arguments, which a function pointer does not carry; GetPrefab has none and
// is bound directly, so a script that calls it owes the matching Unload.
const engine::lua::Registration<PrefabManager> prefabManager("Quill.PrefabManager", [](engine::lua::ClassBuilder<PrefabManager>& cls) {
  cls.StaticProperty("SuffixLengthClone", [] { return static_cast<int>(PrefabManager::SuffixLengthClone); })
      .Static("Load", [](std::string path, engine::GameObject* parent, std::optional<bool> active) {
        // Only a missing value turns into true; an explicit false is kept and gives an inactive
        // copy.
        return PrefabManager::Load(path, parent, active.value_or(true));
      })
      .Static("LoadAsync", [](std::string path, std::function<void(engine::GameObject*)> callBack) {
        PrefabManager::LoadAsync(path, std::move(callBack));
      })
      .Static("GetPrefab", &PrefabManager::GetPrefab)
      .Static("GetInstance", [](engine::ObjectTemplate* prefab, engine::GameObject* parent) {
        return PrefabManager::GetInstance(prefab, parent);
      });
});

}  // namespace
