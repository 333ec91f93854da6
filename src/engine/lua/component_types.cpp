/*
 * Keeps one process-wide list of component types, which Add fills and Find scans; Require turns a
 * failed lookup into a LuaError.
 */
#include "engine/lua/component_types.h"

#include <memory>
#include <vector>

#include "engine/lua/failure.h"

namespace engine::lua {
namespace {

std::vector<std::unique_ptr<ComponentType>>& Types() {
  static std::vector<std::unique_ptr<ComponentType>> types;
  return types;
}

}  // namespace

void ComponentTypes::Add(ComponentType type) {
  for (auto& existing : Types()) {
    // Overwriting in place keeps pointers from Find valid, as the unique_ptr does when the vector
    // grows.
    if (existing->name == type.name) {
      *existing = std::move(type);
      return;
    }
  }
  Types().push_back(std::make_unique<ComponentType>(std::move(type)));
}

const ComponentType* ComponentTypes::Find(std::string_view name) {
  const ComponentType* shortMatch = nullptr;
  int shortMatches = 0;
  for (const auto& type : Types()) {
    std::string_view full = type->name;
    if (full == name) return type.get();
    // A dot must precede the match: "Transform" in "engine.Transform" checks index 16 - 9 - 1 = 6.
    if (full.size() > name.size() && full.ends_with(name) && full[full.size() - name.size() - 1] == '.') {
      shortMatch = type.get();
      ++shortMatches;
    }
  }
  // Two short matches are ambiguous and give null; a full match has already returned.
  return shortMatches == 1 ? shortMatch : nullptr;
}

const ComponentType& ComponentTypes::Require(std::string_view name) {
  const ComponentType* type = Find(name);
  if (!type) throw LuaError("no component type '" + std::string(name) + "'");
  return *type;
}

}  // namespace engine::lua
