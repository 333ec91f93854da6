#pragma once
// Component classes by name, for object documents and scripts: made by name
// (`{"type": "engine.Image"}`, `go:AddComponent(engine.Image)`) and found by name
// (`go:GetComponent("Transform")`). Names are the namespaced names scripts see ("engine.Image",
// "Quill.ResourceManager", "LuaBehaviour"); a short name ("Image") finds a class when no other
// class has it. A class registers here through its script registration (engine/lua/registration.h),
// once, when the program starts.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/object/game_object.h"

namespace engine {

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> make;   // empty: cannot be made by name
  std::function<Component*(const GameObject&)> find;  // the first live one, or null
};

class ComponentTypes {
 public:
  // `makeable` false for classes only the engine makes (the transform).
  template <class T>
  static void Register(std::string name, bool makeable = true) {
    ComponentType type;
    type.name = std::move(name);
    type.type = typeid(T);
    type.find = [](const GameObject& go) -> Component* { return go.GetComponent<T>(); };
    if constexpr (std::is_default_constructible_v<T>) {
      if (makeable) type.make = [] { return std::make_unique<T>(); };
    }
    Add(std::move(type));
  }
  // Registering a name again replaces it.
  static void Add(ComponentType type);
  static const ComponentType* Find(std::string_view name);
  // The registered class of the component's own class; null when it is not registered.
  static const ComponentType* Of(const Component& component);
  static const ComponentType* Of(std::type_index type);
  // A new, unattached component; null for an unknown or unmakeable name.
  static std::unique_ptr<Component> Make(std::string_view name);
};

}  // namespace engine
