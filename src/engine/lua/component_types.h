#pragma once
// Component types by name, so scripts can add and find components by a type name or class
// table (`go:AddComponent(engine.Foo)`, `go:GetComponent("Transform")`). Host components
// register here when their bindings are added.
#include <functional>
#include <string>
#include <string_view>

#include "engine/object/game_object.h"

namespace engine::lua {

struct ComponentType {
  std::string name;                                   // "engine.Transform"
  std::function<Component*(const GameObject&)> find;  // the first live one, or null
  std::function<Component*(GameObject&)> add;         // empty: cannot be added by scripts
};

class ComponentTypes {
 public:
  template <class T>
  static void Register(std::string name, bool addable = true) {
    ComponentType type;
    type.name = std::move(name);
    type.find = [](const GameObject& go) -> Component* { return go.GetComponent<T>(); };
    if constexpr (std::is_default_constructible_v<T>) {
      if (addable) type.add = [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
    }
    Add(std::move(type));
  }
  static void Add(ComponentType type);
  // By full name ("engine.Transform") or, when only one type carries it, short name.
  static const ComponentType* Find(std::string_view name);
  // As Find, or an error naming the type.
  static const ComponentType& Require(std::string_view name);
};

}  // namespace engine::lua
