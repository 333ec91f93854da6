#pragma once
// A class as documents and scripts know it, registered once, in the `*_lua.cpp` beside it:
//
//   const Registration<Camera, Behaviour> camera("engine.Camera", [](ClassBuilder<Camera>& c) {
//     c.StaticProperty("main", &Camera::main)
//         .Property("pixelWidth", &Camera::pixelWidth);
//   });
//
// A component class is known under that name to object documents from the start of the program
// (made and found by name, its saved fields read and written), whether a script host runs or
// not. Every script host binds every registered class (`BindClasses`), bases first, with the
// members given here and a read-write property for each saved field they do not name.
#include <functional>
#include <string>
#include <type_traits>
#include <typeindex>

#include "engine/lua/class_builder.h"
#include "engine/object/component_types.h"

namespace engine::lua {

// Whether documents and scripts may make the component by name, or only the engine does.
enum class Making { ByName, ByEngine };

struct ScriptClass {
  std::string name;
  std::type_index type = typeid(void);
  std::type_index base = typeid(void);  // void: none
  std::function<void(ScriptHost&)> bind;
};

// Adds a class to those every host binds; registering a type again replaces it.
void AddScriptClass(ScriptClass script);
// Hosts made from now on do not bind it (hosts that did keep it).
void RemoveScriptClass(std::type_index type);
// Binds every registered class that the host does not have yet, each after its base. A class
// whose base is never registered is logged and left out.
void BindClasses(ScriptHost& host);

template <class T, class B = void>
class Registration {
 public:
  using Members = std::function<void(ClassBuilder<T>&)>;

  explicit Registration(std::string name, Members members = {}, Making making = Making::ByName) {
    if constexpr (std::is_base_of_v<Component, T>) ComponentTypes::Register<T>(name, making == Making::ByName);
    ScriptClass script;
    script.name = name;
    script.type = typeid(T);
    if constexpr (!std::is_void_v<B>) script.base = typeid(B);
    script.bind = [name = std::move(name), members = std::move(members)](ScriptHost& host) {
      ClassBuilder<T> builder = Builder(host, name);
      if (members) members(builder);
      builder.SavedFields();
    };
    AddScriptClass(std::move(script));
  }
  // A registration lasts as long as its object: a test's own class ends with the test.
  ~Registration() { RemoveScriptClass(typeid(T)); }
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;

 private:
  static ClassBuilder<T> Builder(ScriptHost& host, const std::string& name) {
    if constexpr (std::is_void_v<B>) {
      return ClassBuilder<T>(host, name);
    } else {
      return ClassBuilder<T>(host, name, Base<B>());
    }
  }
};

}  // namespace engine::lua
