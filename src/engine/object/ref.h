/*
 * Stores only an ObjectId and looks the object up at each access, so a Ref neither owns its target
 * nor keeps it alive. Test it before using `->`, which can yield null.
 */
#pragma once
// A weak handle: reads empty once its object is destroyed.
#include "engine/object/object.h"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  // An object already tearing down gives an empty handle, although its id may still resolve.
  Ref(const T* object) : id_(object && !object->destroyed() ? object->id() : ObjectId{}) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : id_(other.id()) {}

  // The cast is unchecked; the typed constructors keep it valid.
  T* get() const { return static_cast<T*>(Object::Resolve(id_)); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  ObjectId id() const { return id_; }
  void reset() { id_ = {}; }

  // Compares resolved objects, so two handles to different dead objects are equal.
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  ObjectId id_;
};

template <class T>
Ref(T*) -> Ref<T>;

}  // namespace engine
