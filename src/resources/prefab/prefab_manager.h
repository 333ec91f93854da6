#pragma once
// Live copies of object templates. A template path has no extension and may use "\" or "/";
// the template is the asset "{path}.prefab", one bundle per asset. The loader keeps the template
// for its release delay after the copy is made, so copying it again soon costs no bundle open.
#include <functional>
#include <string>

#include "engine/doc/instantiate.h"
#include "engine/object/game_object.h"

namespace Quill {

class PrefabManager {
 public:
  PrefabManager() = delete;

  // The length of "(Clone)", which the copy's name loses.
  static constexpr std::size_t SuffixLengthClone = 7;

  // A copy under `parent` (top level when null) with the template's own name; null when there
  // is no such template. The template's reference is given back before returning.
  static engine::GameObject* Load(const std::string& path, engine::GameObject* parent = nullptr, bool active = true);
  // A top-level copy, named as copies are, handed to `callBack` on delivery; nothing is called
  // when the template does not load.
  static void LoadAsync(const std::string& path, std::function<void(engine::GameObject*)> callBack);
  // The template itself with one reference, given back with ResourceManager::Unload.
  static engine::ObjectTemplate* GetPrefab(const std::string& path);
  // An active copy of a template the caller holds, with the template's own name.
  static engine::GameObject* GetInstance(engine::ObjectTemplate* prefab, engine::GameObject* parent = nullptr);

 private:
  static std::string ResourcePath(const std::string& path);
  static engine::GameObject* Copy(engine::ObjectTemplate* prefab, engine::GameObject* parent, bool active);
};

}  // namespace Quill
