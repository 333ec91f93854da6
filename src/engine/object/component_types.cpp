/*
 * Keeps the table of component classes and answers lookups by name, by C++ class or by instance.
 * Add fills both the owning list and the class index, which must stay in step; Make goes through
 * Find, so short names work there too.
 */
#include "engine/object/component_types.h"

#include <unordered_map>

namespace engine {
namespace {

struct Registry {
  // Held by pointer so that an entry's address, handed out by Find and Of, survives growth of the
  // vector.
  std::vector<std::unique_ptr<ComponentType>> types;
  std::unordered_map<std::type_index, const ComponentType*> byClass;
};

// Classes register while the program starts, from every file that defines one.
Registry& R() {
  // Created on first use, so it is ready whichever file registers first, and never deleted, so it
  // outlasts other statics.
  static Registry* registry = new Registry();
  return *registry;
}

}  // namespace

void ComponentTypes::Add(ComponentType type) {
  Registry& r = R();
  for (auto& existing : r.types) {
    if (existing->name == type.name) {
      // The old class key must go before the entry is overwritten, as the new type may be a
      // different class.
      r.byClass.erase(existing->type);
      *existing = std::move(type);
      r.byClass[existing->type] = existing.get();
      return;
    }
  }
  r.types.push_back(std::make_unique<ComponentType>(std::move(type)));
  r.byClass[r.types.back()->type] = r.types.back().get();
}

const ComponentType* ComponentTypes::Find(std::string_view name) {
  const ComponentType* shortMatch = nullptr;
  int shortMatches = 0;
  for (const auto& type : R().types) {
    std::string_view full = type->name;
    if (full == name) return type.get();
    // The dot check makes "Image" match "engine.Image" but not "engine.RawImage".
    if (full.size() > name.size() && full.ends_with(name) && full[full.size() - name.size() - 1] == '.') {
      shortMatch = type.get();
      ++shortMatches;
    }
  }
  // An ambiguous short name finds nothing instead of depending on registration order.
  return shortMatches == 1 ? shortMatch : nullptr;
}

// typeid gives the object's most derived class, so a subclass that is not registered gives null
// even when its base is.
const ComponentType* ComponentTypes::Of(const Component& component) { return Of(typeid(component)); }

const ComponentType* ComponentTypes::Of(std::type_index type) {
  auto it = R().byClass.find(type);
  return it == R().byClass.end() ? nullptr : it->second;
}

std::unique_ptr<Component> ComponentTypes::Make(std::string_view name) {
  const ComponentType* type = Find(name);
  return type && type->make ? type->make() : nullptr;
}

}  // namespace engine
