#include "engine/lua/lua_ref.h"

#include "engine/lua/host_state.h"

namespace engine::lua {

LuaRef LuaRef::At(lua_State* L, int index) { return HostState::Of(L)->Reference(L, index); }

const void* LuaRef::address() const {
  lua_State* L = state();
  if (!L) return nullptr;
  Push(L);
  const void* p = lua_topointer(L, -1);
  lua_pop(L, 1);
  return p;
}

int LuaRef::type() const {
  lua_State* L = state();
  if (!L) return LUA_TNIL;
  int t = lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  lua_pop(L, 1);
  return t;
}

}  // namespace engine::lua
