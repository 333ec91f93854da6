#pragma once
// Component classes by name, so documents and scripts can make them.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/object/component.h"

namespace engine {

class ComponentTypes {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  template <class T>
  static void Register(const std::string& name) {
    Register(name, typeid(T), [] { return std::make_unique<T>(); });
  }
  static void Register(const std::string& name, std::type_index type, Factory make);
  // A new, unattached component; null for an unknown name.
  static std::unique_ptr<Component> Make(const std::string& name);
  static bool Has(const std::string& name);
  // The registered name of the component's own class; empty when it is not registered.
  static std::string NameOf(const Component& component);
  static std::vector<std::string> Names();
};

}  // namespace engine
