#pragma once
// One function describes a component's saved fields in both directions:
//
//   void Launcher::Transfer(engine::Fields& f) {
//     f.Field("waitTime", waitTime);
//     f.Field("launcherImg", launcherImg);   // a Ref<Image>: a reference inside the document
//   }
//
// Writing stores every field; reading sets the fields present and leaves the others at their
// defaults. A value of the wrong kind is logged and skipped, never half-applied.
//
// The same description gives scripts their properties: a `FieldVisitor` is shown each field (or
// the one it asks for) as a pointer to its value, reading or writing, so that a script's change
// runs exactly the code a document's does.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/object/ref.h"

namespace engine {

using Json = nlohmann::ordered_json;

// How references are written and found again while one document is written or read.
class DocumentContext {
 public:
  // Finds an asset by its reference object ({"asset": name, ...}); null when unknown. Without
  // one, the process-wide finders of DocumentAssets answer.
  using AssetResolver = std::function<Object*(const Json& reference)>;

  // Writing: local ids of the objects inside the document.
  int LocalId(const Object* object) const;
  void SetLocalId(const Object* object, int id);
  // Reading: the object made for a local id.
  Object* ByLocalId(int id) const;
  void Bind(int id, Object* object);

  AssetResolver assets;
  // Writing: the reference object of an asset ({"asset": name, ...}), or null.
  std::function<Json(const Object*)> assetNames;
  // Objects outside the document are written by handle: only for copies made in memory.
  bool allowHandles = false;
  std::string documentName;
  int errors = 0;
  void Error(const std::string& what);

 private:
  std::unordered_map<const Object*, int> localIds_;
  std::unordered_map<int, ObjectId> objects_;
};

// A field holding a reference to an engine object of class `type`.
struct ObjectField {
  const std::type_info* type = &typeid(Object);
  Object* (*get)(const void* ref) = nullptr;
  // False, and nothing changed, when the object is not of that class.
  bool (*set)(void* ref, Object* object) = nullptr;
  void* ref = nullptr;
};

// One field as a visitor sees it. Lists and nested records are not shown: they have no single
// value to read or set.
using FieldValue = std::variant<bool*, int*, std::int64_t*, float*, double*, std::string*, Vector2*, Vector3*,
                                Vector4*, Quaternion*, Color*, Rect*, ObjectField>;

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Visit(const char* name, const FieldValue& value) = 0;
};

class Fields;

// The saved values of an enumeration run from `first` to `last` when it says so by
// specializing this beside it; any other enumeration takes what its underlying type holds.
template <class E>
struct EnumRange {};
template <class E>
concept RangedEnum = requires {
  EnumRange<E>::first;
  EnumRange<E>::last;
};

// A value that is not an engine object but describes its own fields.
template <class T>
concept Nested = !std::is_base_of_v<Object, T> && requires(T& t, Fields& f) { t.Transfer(f); };

class Fields {
 public:
  Fields(Json& node, DocumentContext& context, bool reading)
      : node_(&node), context_(&context), reading_(reading) {}
  // Shows the fields to `visitor`, only the one named `only` when given. `reading` says the
  // visitor sets the value (the object then reacts as to a document that sets it).
  Fields(FieldVisitor& visitor, bool reading, const char* only = nullptr)
      : visitor_(&visitor), only_(only), reading_(reading) {}
  bool reading() const { return reading_; }

  template <class T>
  void Field(const char* name, T& value) {
    if (visitor_) {
      if (!only_ || std::strcmp(only_, name) == 0) Show(name, value);
      return;
    }
    if (!reading_) {
      (*node_)[name] = Write(value);
      return;
    }
    auto it = node_->find(name);
    if (it == node_->end()) return;
    T parsed = value;
    if (Read(*it, parsed)) {
      value = std::move(parsed);
    } else {
      context_->Error(std::string("field '") + name + "' has a value of the wrong kind");
    }
  }

 private:
  template <class T>
  void Show(const char* name, T& value) {
    if constexpr (std::is_constructible_v<FieldValue, T*>) {
      visitor_->Visit(name, FieldValue(&value));
    } else if constexpr (std::is_enum_v<T>) {
      std::int64_t number = static_cast<std::int64_t>(value);
      visitor_->Visit(name, FieldValue(&number));
      if (!reading_) return;
      if (!EnumHolds<T>(number))
        throw std::invalid_argument(std::string("field '") + name + "': " + std::to_string(number) +
                                    " is not one of its values");
      value = static_cast<T>(number);
    } else if constexpr (IsRef<T>::value) {
      using Target = typename IsRef<T>::Target;
      ObjectField field;
      field.type = &typeid(Target);
      field.get = [](const void* ref) -> Object* { return static_cast<const T*>(ref)->get(); };
      field.set = [](void* ref, Object* object) {
        Target* typed = dynamic_cast<Target*>(object);
        if (object && !typed) return false;
        *static_cast<T*>(ref) = typed;
        return true;
      };
      field.ref = &value;
      visitor_->Visit(name, FieldValue(field));
    }
  }
  template <class T>
  struct IsRef : std::false_type {};
  template <class T>
  struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
  };

  Json Write(bool v) { return v; }
  Json Write(int v) { return v; }
  Json Write(std::int64_t v) { return v; }
  Json Write(float v) { return v; }
  Json Write(double v) { return v; }
  Json Write(const std::string& v) { return v; }
  Json Write(const Vector2& v) { return Json::array({v.x, v.y}); }
  Json Write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
  Json Write(const Vector4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
  Json Write(const Quaternion& q) { return Json::array({q.x, q.y, q.z, q.w}); }
  Json Write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
  Json Write(const Rect& r) { return Json::array({r.x, r.y, r.width, r.height}); }
  template <class E>
    requires std::is_enum_v<E>
  Json Write(E e) {
    return static_cast<std::int64_t>(e);
  }
  template <class T>
  Json Write(const std::vector<T>& list) {
    Json out = Json::array();
    for (const auto& item : list) out.push_back(Write(item));
    return out;
  }
  template <class T>
  Json Write(const Ref<T>& ref) {
    return WriteReference(ref.get());
  }
  // A plain record with fields of its own (an entry of a list field).
  template <class T>
    requires Nested<T>
  Json Write(const T& value) {
    Json node = Json::object();
    Fields inner(node, *context_, false);
    const_cast<T&>(value).Transfer(inner);
    return node;
  }
  Json WriteReference(const Object* object);

  bool Read(const Json& j, bool& v);
  bool Read(const Json& j, int& v);
  bool Read(const Json& j, std::int64_t& v);
  bool Read(const Json& j, float& v);
  bool Read(const Json& j, double& v);
  bool Read(const Json& j, std::string& v);
  bool Read(const Json& j, Vector2& v);
  bool Read(const Json& j, Vector3& v);
  bool Read(const Json& j, Vector4& v);
  bool Read(const Json& j, Quaternion& q);
  bool Read(const Json& j, Color& c);
  bool Read(const Json& j, Rect& r);
  template <class E>
  static bool EnumHolds(std::int64_t n) {
    if (!std::in_range<std::underlying_type_t<E>>(n)) return false;
    if constexpr (RangedEnum<E>)
      return n >= static_cast<std::int64_t>(EnumRange<E>::first) && n <= static_cast<std::int64_t>(EnumRange<E>::last);
    return true;
  }
  template <class E>
    requires std::is_enum_v<E>
  bool Read(const Json& j, E& e) {
    std::int64_t n;
    if (!Read(j, n) || !EnumHolds<E>(n)) return false;
    e = static_cast<E>(n);
    return true;
  }
  template <class T>
  bool Read(const Json& j, std::vector<T>& list) {
    if (!j.is_array()) return false;
    std::vector<T> out(j.size());
    for (std::size_t i = 0; i < j.size(); ++i)
      if (!Read(j[i], out[i])) return false;
    list = std::move(out);
    return true;
  }
  template <class T>
  bool Read(const Json& j, Ref<T>& ref) {
    Object* object = nullptr;
    if (!ReadReference(j, object)) return false;
    T* typed = dynamic_cast<T*>(object);
    if (object && !typed) return false;
    ref = typed;
    return true;
  }
  template <class T>
    requires Nested<T>
  bool Read(const Json& j, T& value) {
    if (!j.is_object()) return false;
    Fields inner(const_cast<Json&>(j), *context_, true);
    value.Transfer(inner);
    return true;
  }
  bool ReadReference(const Json& j, Object*& object);
  bool ReadFloats(const Json& j, float* out, std::size_t count);

  Json* node_ = nullptr;
  DocumentContext* context_ = nullptr;
  FieldVisitor* visitor_ = nullptr;
  const char* only_ = nullptr;
  bool reading_;
};

}  // namespace engine
