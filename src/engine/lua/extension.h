#pragma once
// Methods that a later library adds to a class registered elsewhere, as members of that class
// and of every class derived from it:
//
//   const Extension<Transform> shortcuts("ExtentionTessel", [](ExtensionBuilder<Transform>& ext) {
//     ext.Method("SetLocalPosition", &ExtentionTessel::SetLocalPosition);  // self first
//   });
//
// A method that a receiver's own class declares under the same name wins there; one that the
// target class itself declares gains the new form as an overload. Every host applies each
// extension once, after binding the registered classes (`BindClasses`).
#include <functional>
#include <string>
#include <typeindex>

#include "engine/lua/class_info.h"
#include "engine/lua/host_state.h"
#include "engine/lua/invoke.h"
#include "engine/lua/script_host.h"

namespace engine::lua {

// Adds `overload` to `target` under `name`, and to the classes derived from it.
void AddExtensionMethod(lua_State* L, ClassInfo* target, const std::string& name, Overload overload);

template <class T>
class ExtensionBuilder {
 public:
  ExtensionBuilder(lua_State* L, ClassInfo* target) : L_(L), target_(target) {}

  template <class F>
  ExtensionBuilder& Method(const std::string& name, F f) {
    if (target_) AddExtensionMethod(L_, target_, name, MakeMethod(std::move(f)));
    return *this;
  }

 private:
  lua_State* L_;
  ClassInfo* target_;
};

struct ScriptExtension {
  std::string name;
  std::type_index type = typeid(void);
  std::function<void(lua_State*, ClassInfo*)> apply;
};

void AddScriptExtension(ScriptExtension extension);
void RemoveScriptExtension(const std::string& name);
// Applies the extensions the host has not had yet whose class it binds.
void ApplyExtensions(ScriptHost& host);

template <class T>
class Extension {
 public:
  using Members = std::function<void(ExtensionBuilder<T>&)>;

  Extension(std::string name, Members members) : name_(name) {
    AddScriptExtension({std::move(name), typeid(T), [members = std::move(members)](lua_State* L, ClassInfo* target) {
                          ExtensionBuilder<T> builder(L, target);
                          members(builder);
                        }});
  }
  ~Extension() { RemoveScriptExtension(name_); }
  Extension(const Extension&) = delete;
  Extension& operator=(const Extension&) = delete;

 private:
  std::string name_;
};

}  // namespace engine::lua
