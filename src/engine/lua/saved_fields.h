#pragma once
// A component's saved fields as script properties, read and set through the description that
// object documents use (Component::Transfer), so a script's change runs the same code as a
// document's.
#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/object/component.h"

namespace engine::lua {

struct SavedField {
  std::string name;
  std::string type;  // as the API reference shows it
};

// The single-valued fields the component's description shows, in its order.
std::vector<SavedField> DescribeSavedFields(Component& component);
void PushSavedField(lua_State* L, Component& component, const std::string& name);
// Sets the field from the value at `index`; ArgTypeError when the value does not convert.
void SetSavedField(lua_State* L, Component& component, const std::string& name, int index);

}  // namespace engine::lua
