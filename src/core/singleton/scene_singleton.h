#pragma once
// Process-wide services that are components: `SceneSingleton` makes its instance on demand on
// a scene object of its own that survives scene loads; `ExistedSceneSinglton` is placed in a
// scene and only registers itself. A second instance of either destroys itself with an error.
//
// Derived classes put their set-up in Initialize() and their clean-up in Terminate(); Awake
// and OnDestroy belong to the base.
#include <string>

#include "engine/log/log.h"
#include "engine/loop/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"
#include "engine/object/type_name.h"
#include "engine/scene/scene_manager.h"

namespace Quill {

namespace detail {

// What both kinds share: the slot of the registered instance, the two overridable steps, and
// the destruction that empties the slot.
template <class T>
class SingletonComponent : public engine::Behaviour {
 protected:
  virtual void Initialize() {}
  virtual void Terminate() {}

  // True when a living instance other than this one is registered; this one is then destroyed
  // (at the end of the frame while the loop runs) with the error naming the type.
  bool RejectedAsDuplicate() {
    T* registered = slot_.get();
    if (!registered || registered == this || registered->destroyed()) return false;
    engine::Object::Destroy(this);
    engine::Debug::LogError("instance exists, destroy this: " + engine::FullTypeName<T>());
    return true;
  }
  void OnDestroy() final {
    Terminate();
    if (slot_.get() == this) slot_.reset();
  }

  static T* Registered() {
    T* t = slot_.get();
    return t && !t->destroyed() ? t : nullptr;
  }
  static inline engine::Ref<T> slot_;
};

}  // namespace detail

template <class T>
class SceneSingleton : public detail::SingletonComponent<T> {
  using Base = detail::SingletonComponent<T>;

 public:
  static T* Instance() { return GetInstance(); }
  static T* Ins() { return GetInstance(); }
  static T* GetInstance() {
    if (T* t = Base::Registered()) return t;
    engine::GameObject* go = engine::GameObject::Create(engine::ShortTypeName<T>());
    engine::SceneManager::DontDestroyOnLoad(go);
    T* t = go->AddComponent<T>();
    // Only the accessor registers: a component made any other way stays unregistered.
    Base::slot_ = t;
    return t;
  }

 protected:
  void Awake() final {
    if (!Base::RejectedAsDuplicate()) this->Initialize();
  }
};

template <class T>
class ExistedSceneSinglton : public detail::SingletonComponent<T> {
  using Base = detail::SingletonComponent<T>;

 public:
  // The registered instance, or null; never makes one.
  static T* Instance() { return Base::Registered(); }

 protected:
  void Awake() final {
    if (Base::RejectedAsDuplicate()) return;
    Base::slot_ = static_cast<T*>(this);
    this->Initialize();
  }
};

}  // namespace Quill
