#pragma once
// Lua tables to dynamic messages and back; failures throw LuaError.
#include <lua.hpp>

#include <google/protobuf/message.h>

namespace engine::lua::pbc {

// Fills `message` from the table at `index`.
void Encode(lua_State* L, int index, google::protobuf::Message& message);
// Pushes `message` as a table.
void Decode(lua_State* L, const google::protobuf::Message& message);

}  // namespace engine::lua::pbc
