#pragma once
// Everything a *_lua.cpp file needs to bind its class.
#include "engine/lua/callback.h"
#include "engine/lua/class_builder.h"
#include "engine/lua/extension.h"
#include "engine/lua/registration.h"
#include "engine/lua/script_host.h"
#include "engine/lua/value_types.h"
#include "engine/object/component_types.h"

namespace engine::lua {
// The component class a script named, or a Lua error naming it.
inline const ComponentType& RequireComponentType(std::string_view name) {
  const ComponentType* type = ComponentTypes::Find(name);
  if (!type) throw LuaError("no component type '" + std::string(name) + "'");
  return *type;
}
}  // namespace engine::lua
