#include "engine/lua/lua_ref.h"

#include "engine/lua/host_state.h"

namespace engine::lua {

LuaRef LuaRef::At(lua_State* L, int index) { return HostState::Of(L)->Reference(index); }

bool LuaRef::valid() const { return slot_ && slot_->host; }

lua_State* LuaRef::state() const { return valid() ? slot_->host->L() : nullptr; }

void LuaRef::Push(lua_State* L) const {
  if (valid()) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot_->ref);
  } else {
    lua_pushnil(L);
  }
}

int LuaRef::type() const {
  lua_State* L = state();
  if (!L) return LUA_TNIL;
  int t = lua_rawgeti(L, LUA_REGISTRYINDEX, slot_->ref);
  lua_pop(L, 1);
  return t;
}

}  // namespace engine::lua
