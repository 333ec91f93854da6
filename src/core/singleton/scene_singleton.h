#pragma once
// Process-wide services that are components: `SceneSingleton` makes its instance on demand on
// a scene object of its own that survives scene loads; `ExistedSceneSinglton` is placed in a
// scene and only registers itself. A second instance of either destroys itself with an error.
//
// Derived classes put their set-up in Initialize() and their clean-up in Terminate(); Awake
// and OnDestroy belong to the base.
#include <string>

#include "engine/log/log.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"
#include "engine/object/type_name.h"
#include "engine/scene/scene_manager.h"

namespace Quill {

namespace detail {
// True when `self` must give way to a living registered instance; destroys it then.
inline bool RejectDuplicate(engine::Behaviour* self, engine::Behaviour* registered,
                            const std::string& typeName) {
  if (!registered || registered == self || registered->destroyed()) return false;
  engine::Object::Destroy(self);
  engine::Debug::LogError("instance exists, destroy this: " + typeName);
  return true;
}
}  // namespace detail

template <class T>
class SceneSingleton : public engine::Behaviour {
 public:
  static T* Instance() { return GetInstance(); }
  static T* Ins() { return GetInstance(); }
  static T* GetInstance() {
    if (T* t = slot_.get(); t && !t->destroyed()) return t;
    engine::GameObject* go = engine::GameObject::Create(engine::ShortTypeName<T>());
    engine::SceneManager::DontDestroyOnLoad(go);
    T* t = go->AddComponent<T>();
    slot_ = t;
    return t;
  }

 protected:
  virtual void Initialize() {}
  virtual void Terminate() {}

  void Awake() final {
    if (detail::RejectDuplicate(this, slot_.get(), engine::FullTypeName<T>())) return;
    Initialize();
  }
  void OnDestroy() final {
    Terminate();
    if (slot_.get() == this) slot_.reset();
  }

 private:
  static inline engine::Ref<T> slot_;
};

template <class T>
class ExistedSceneSinglton : public engine::Behaviour {
 public:
  // The registered instance, or null; never makes one.
  static T* Instance() {
    T* t = slot_.get();
    return t && !t->destroyed() ? t : nullptr;
  }

 protected:
  virtual void Initialize() {}
  virtual void Terminate() {}

  void Awake() final {
    if (detail::RejectDuplicate(this, slot_.get(), engine::FullTypeName<T>())) return;
    slot_ = static_cast<T*>(this);
    Initialize();
  }
  void OnDestroy() final {
    Terminate();
    if (slot_.get() == this) slot_.reset();
  }

 private:
  static inline engine::Ref<T> slot_;
};

}  // namespace Quill
