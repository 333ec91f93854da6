#pragma once
// Registers a class with a script host:
//
//   ClassBuilder<GameObject>(host, "engine.GameObject", Base<Object>())
//       .Static("Find", &GameObject::FindInScenes)
//       .Method("SetActive", &GameObject::SetActive)
//       .Property("activeSelf", &GameObject::activeSelf)          // read-only
//       .Property("layer", &GameObject::layer)                    // a field: read and write
//       .Enum("Axis", {{"Horizontal", 0}, {"Vertical", 1}});
//
// Static members are called with ".", methods with ":". Adding a method or static function
// under a name already given adds an overload; overloads are chosen by argument count, then
// by argument types in the order they were added. The base must be registered first: its
// members are copied in, and instances of this class pass wherever the base is expected.
#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/lua/callback.h"
#include "engine/lua/class_info.h"
#include "engine/lua/host_state.h"
#include "engine/lua/invoke.h"
#include "engine/lua/saved_fields.h"
#include "engine/lua/script_host.h"
#include "engine/object/component_types.h"

namespace engine::lua {

template <class B>
struct Base {};

// The __index of `T`'s instances: finds the class through the state while one class of the
// state has `T`'s type.
template <class T>
struct InstanceIndexBody {};
template <class T>
int InstanceIndexOf(lua_State* L) {
  return IndexInstance(L, HostState::Of(L)->OnlyClassWith(closureBody<InstanceIndexBody<T>>));
}

template <class T>
class ClassBuilder {
 public:
  ClassBuilder(ScriptHost& host, std::string name) : ClassBuilder(host, std::move(name), nullptr, nullptr) {}
  template <class B>
  ClassBuilder(ScriptHost& host, std::string name, Base<B>)
      : ClassBuilder(host, std::move(name), host.state() ? Find<B>(host) : nullptr, &UpCast<B>) {
    static_assert(std::is_base_of_v<B, T>);
  }

  template <class F>
  ClassBuilder& Method(const std::string& name, F f) {
    AddFunction(name, cls_, MakeMethod(AsCallable(f)), MemberKind::Method, true);
    return *this;
  }
  template <class F>
  ClassBuilder& Static(const std::string& name, F f) {
    AddFunction(name, nullptr, MakeStatic(AsCallable(f)), MemberKind::Static, false);
    return *this;
  }
  // `New(...)` building a copy owned by Lua (classes that are not host objects).
  template <class... A>
  ClassBuilder& Constructor() {
    AddFunction("New", nullptr, MakeStatic([](A... a) { return T(std::forward<A>(a)...); }), MemberKind::Constructor, false);
    return *this;
  }
  // A read-only property from a getter, a read-write one with a setter, or a field.
  template <class G>
  ClassBuilder& Property(const std::string& name, G getter) {
    if constexpr (std::is_member_object_pointer_v<G>) {
      return Property(name, [getter](const T& self) { return self.*getter; },
                      [getter](T& self, std::remove_cvref_t<decltype(std::declval<T&>().*getter)> v) { self.*getter = std::move(v); });
    } else {
      AddProperty(name, AsCallable(getter), nullptr, false);
      return *this;
    }
  }
  template <class G, class S>
  ClassBuilder& Property(const std::string& name, G getter, S setter) {
    AddProperty(name, AsCallable(getter), AsCallable(setter), false);
    return *this;
  }
  template <class G>
  ClassBuilder& StaticProperty(const std::string& name, G getter) {
    AddProperty(name, AsCallable(getter), nullptr, true);
    return *this;
  }
  template <class G, class S>
  ClassBuilder& StaticProperty(const std::string& name, G getter, S setter) {
    AddProperty(name, AsCallable(getter), AsCallable(setter), true);
    return *this;
  }
  // Components: a read-write property for each saved field that no member given so far names,
  // read from a fresh instance's description (a class that cannot be made by name has none).
  ClassBuilder& SavedFields() {
    if constexpr (std::is_base_of_v<Component, T>) {
      const ComponentType* type = L_ ? ComponentTypes::Of(typeid(T)) : nullptr;
      if (!type || !type->make) return *this;
      std::unique_ptr<Component> prototype = type->make();
      // The reference lists them after the class's statics, before its other members.
      auto at = std::find_if(cls_->members.begin(), cls_->members.end(), [](const MemberDoc& m) {
        return m.kind != MemberKind::Static && m.kind != MemberKind::StaticProperty && m.kind != MemberKind::Enum &&
               m.kind != MemberKind::Constructor;
      });
      std::size_t index = static_cast<std::size_t>(at - cls_->members.begin());
      for (SavedField& field : DescribeSavedFields(*prototype))
        if (!Names(field.name)) AddSavedField(std::move(field), index++);
    }
    return *this;
  }

  ClassBuilder& Enum(const std::string& name, const std::vector<std::pair<std::string, lua_Integer>>& values) {
    if (!L_) return *this;
    BindEnum(L_, cls_, name, values);
    std::string detail;
    for (const auto& [key, value] : values) detail += (detail.empty() ? "" : ", ") + key + " = " + std::to_string(value);
    cls_->members.push_back({name, MemberKind::Enum, detail});
    return *this;
  }

 private:
  ClassBuilder(ScriptHost& host, std::string name, const ClassInfo* base, void* (*toBase)(void*)) : L_(host.state()) {
    if (!L_) return;
    auto info = std::make_unique<ClassInfo>();
    info->name = std::move(name);
    info->type = typeid(T);
    info->base = base;
    info->depth = base ? base->depth + 1 : 0;
    info->index = &InstanceIndexOf<T>;
    info->indexBody = NumberClosureBody<InstanceIndexBody<T>>();
    if constexpr (std::is_base_of_v<Object, T>) {
      info->isObject = true;
      info->fromObject = [](Object* o) -> void* { return static_cast<T*>(o); };
      info->isInstance = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
    } else {
      info->destroy = [](void* p) { delete static_cast<T*>(p); };
      info->toBase = toBase;
    }
    cls_ = HostState::Of(L_)->AddClass(std::move(info));
    CreateClassTables(L_, cls_);
    PublishClass(L_, cls_);
  }

  template <class B>
  static const ClassInfo* Find(ScriptHost& host) {
    const ClassInfo* base = HostState::Of(host.state())->FindClass(typeid(B));
    if (!base) throw LuaError("register the base class " + FullTypeName<B>() + " before " + FullTypeName<T>());
    return base;
  }

  // Plain instances keep a pointer to their own type; a base's member needs the base pointer.
  template <class B>
  static void* UpCast(void* p) {
    return static_cast<B*>(static_cast<T*>(p));
  }

  // Member function pointers become callables taking self first.
  template <class F>
  static auto AsCallable(F f) {
    if constexpr (std::is_member_function_pointer_v<F>) {
      return MemberCallable(f);
    } else {
      return f;
    }
  }
  template <class R, class C, class... A>
  static auto MemberCallable(R (C::*m)(A...)) {
    return [m](T& self, A... a) -> R { return (self.*m)(std::forward<A>(a)...); };
  }
  template <class R, class C, class... A>
  static auto MemberCallable(R (C::*m)(A...) const) {
    return [m](const T& self, A... a) -> R { return (self.*m)(std::forward<A>(a)...); };
  }

  void AddFunction(const std::string& name, const ClassInfo* self, Overload overload, MemberKind kind, bool method) {
    if (!L_) return;
    std::string qualified = cls_->name + "." + name;
    Function* fn = nullptr;
    for (Function& f : cls_->functions)
      if (f.name == qualified && (f.self != nullptr) == method) fn = &f;
    std::string detail = overload.params + (overload.results.empty() ? "" : " -> " + overload.results);
    if (!fn) {
      fn = &cls_->functions.emplace_back();
      fn->name = qualified;
      fn->self = self;
      fn->overloads.push_back(std::move(overload));
      if (method) {
        BindMethod(L_, cls_, fn);
      } else {
        BindStatic(L_, cls_, fn);
      }
    } else {
      fn->overloads.push_back(std::move(overload));
    }
    cls_->members.push_back({name, kind, detail});
  }

  template <class G, class S>
  void AddProperty(const std::string& name, G getter, S setter, bool isStatic) {
    if (!L_) return;
    lua::Property& p = cls_->properties.emplace_back();
    p.name = cls_->name + "." + name;
    p.owner = cls_;
    p.isStatic = isStatic;
    using GS = Signature<G>;
    using Value = std::remove_cvref_t<typename GS::Result>;
    p.type = Stack<Value>::Name();
    p.get = [getter](lua_State* L, void* self) {
      if constexpr (std::is_invocable_v<G&>) {
        Stack<Value>::Push(L, getter());
      } else {
        Stack<Value>::Push(L, getter(SelfArgFor<G>(self)));
      }
      return 1;
    };
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      p.set = [setter](lua_State* L, void* self, int index) {
        using SS = Signature<S>;
        SetWith(setter, L, self, index, typename SS::Args{});
      };
    }
    BindProperty(L_, cls_, &p);
    cls_->members.push_back({name, isStatic ? MemberKind::StaticProperty
                                            : (p.set ? MemberKind::Property : MemberKind::ReadOnlyProperty),
                             p.type});
  }

  // Whether this class or a base already has a member of that name.
  bool Names(const std::string& name) const {
    for (const ClassInfo* c = cls_; c; c = c->base)
      for (const MemberDoc& m : c->members)
        if (m.name == name) return true;
    return false;
  }

  void AddSavedField(SavedField field, std::size_t docIndex) {
    lua::Property& p = cls_->properties.emplace_back();
    p.name = cls_->name + "." + field.name;
    p.owner = cls_;
    p.type = field.type;
    p.get = [name = field.name](lua_State* L, void* self) {
      PushSavedField(L, *static_cast<T*>(self), name);
      return 1;
    };
    p.set = [name = field.name](lua_State* L, void* self, int index) { SetSavedField(L, *static_cast<T*>(self), name, index); };
    BindProperty(L_, cls_, &p);
    cls_->members.insert(cls_->members.begin() + static_cast<std::ptrdiff_t>(docIndex),
                         {field.name, MemberKind::Property, field.type});
  }

  template <class G>
  static decltype(auto) SelfArgFor(void* self) {
    using First = typename FirstArg<typename Signature<G>::Args>::type;
    return SelfArg<First>(self);
  }
  template <class L>
  struct FirstArg;
  template <class A0, class... A>
  struct FirstArg<TypeList<A0, A...>> {
    using type = A0;
  };

  template <class S, class V>
  static void SetWith(const S& setter, lua_State* L, void*, int index, TypeList<V>) {
    setter(Stack<std::remove_cvref_t<V>>::Get(L, index));
  }
  template <class S, class Self, class V>
  static void SetWith(const S& setter, lua_State* L, void* self, int index, TypeList<Self, V>) {
    setter(SelfArg<Self>(self), Stack<std::remove_cvref_t<V>>::Get(L, index));
  }

  lua_State* L_;
  ClassInfo* cls_ = nullptr;
};

}  // namespace engine::lua
