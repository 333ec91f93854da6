#pragma once
// Components live on a scene object, which owns them. Behaviours add the enabled flag and the
// lifecycle the player loop drives.
#include <string_view>

#include "engine/object/object.h"

namespace engine {

class Fields;
class GameObject;
class Transform;

class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;

  template <class T>
  T* GetComponent() const;

  // The fields an object document saves and restores (see engine/object/fields.h).
  virtual void Transfer(Fields& fields) {}

 protected:
  Component() = default;
  void OnDestroyImmediate() override;
  // Runs the component's own teardown before the owner frees it.
  virtual void TearDown() {}
  // Called when the owning object becomes active in the hierarchy, or inactive.
  virtual void OnHierarchyActivated() {}
  virtual void OnHierarchyDeactivated() {}

 private:
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
};

}  // namespace engine

// GameObject's templates need Component complete, and Component::GetComponent needs GameObject.
#include "engine/object/game_object.h"
