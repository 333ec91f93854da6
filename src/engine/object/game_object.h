#pragma once
// A scene object: a named node of the hierarchy with its components. The scene owns root
// objects; every object owns its children and its components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/object.h"

namespace engine {

class Component;
class Scene;
class Transform;

class GameObject final : public Object {
 public:
  // A new root object in the active scene; `rect` gives it a RectTransform.
  static GameObject* Create(std::string name = "New Game Object", bool rect = false);
  // A new object under `parent` (a root of the active scene when null).
  static GameObject* Create(std::string name, GameObject* parent, bool rect = false);
  ~GameObject() override;

  Transform* transform() const { return transform_; }
  Scene* scene() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  int layer = 0;
  std::string tag = "Untagged";

  GameObject* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  GameObject* GetChild(std::size_t index) const;
  std::size_t GetSiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  // Re-parents under `parent` (to the root of its scene when null); `worldPositionStays`
  // keeps the world placement by adjusting the local one.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  // A descendant by a "a/b/c" path of child names, inactive ones included; null when absent.
  GameObject* Find(std::string_view path) const;
  // An active object by name at any depth (roots first in their order, each hierarchy depth
  // first), or by "a/b/c" path from a root, in any loaded scene.
  static GameObject* FindInScenes(std::string_view nameOrPath);

  // Adds a component of type T (replacing the Transform when T is a RectTransform).
  template <class T>
  T* AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(AddComponent(std::make_unique<T>()));
  }
  Component* AddComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
    return out;
  }
  // Depth first, this object included; inactive objects only with `includeInactive`.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object first, then up through the parents.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->parent_)
      if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 protected:
  void OnDestroyImmediate() override;

 private:
  friend class Component;
  friend class Scene;
  friend class SceneManager;
  explicit GameObject(std::string name);

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
    for (const auto& child : children_) child->CollectInChildren(out, includeInactive);
  }

  static GameObject* CreateIn(std::string name, GameObject* parent, Scene* scene, bool rect);
  void PropagateActive(bool active);
  void TearDown();
  void RemoveComponent(Component* component);
  std::unique_ptr<GameObject> Detach();
  std::vector<std::unique_ptr<GameObject>>& Siblings() const;
  void AttachTo(GameObject* parent, Scene* scene, std::unique_ptr<GameObject> self);
  void SetScene(Scene* scene);

  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

}  // namespace engine
