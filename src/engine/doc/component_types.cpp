/*
 * Keeps two tables, from name to factory and from C++ type to name, so a component can be made
 * from a name and its name found again. Registering a name again replaces its factory.
 */
#include "engine/doc/component_types.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace engine {
namespace {

struct Registry {
  std::map<std::string, ComponentTypes::Factory> factories;
  std::unordered_map<std::type_index, std::string> names;
};

// Built on first use, so static initialisers of other files can register at any time.
Registry& R() {
  static Registry registry;
  return registry;
}

}  // namespace

void ComponentTypes::Register(const std::string& name, std::type_index type, Factory make) {
  R().factories[name] = std::move(make);
  R().names.insert_or_assign(type, name);
}

std::unique_ptr<Component> ComponentTypes::Make(const std::string& name) {
  auto it = R().factories.find(name);
  return it == R().factories.end() ? nullptr : it->second();
}

bool ComponentTypes::Has(const std::string& name) { return R().factories.count(name) > 0; }

std::string ComponentTypes::NameOf(const Component& component) {
  // typeid gives the object's most derived class, so an unregistered subclass yields an empty
  // name, not its base's.
  auto it = R().names.find(typeid(component));
  return it == R().names.end() ? std::string() : it->second;
}

std::vector<std::string> ComponentTypes::Names() {
  std::vector<std::string> out;
  for (const auto& [name, _] : R().factories) out.push_back(name);
  return out;
}

}  // namespace engine
