/*
 * Looks at referenced values on the host's main state. The inspecting methods restore its stack
 * height, and answer nil or null for an empty handle without touching Lua.
 */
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

std::array<const void*, 2> LuaRef::CallLines() const {
  std::array<const void*, 2> lines{};
  lua_State* L = state();
  if (!L) return lines;
  if (lua_rawgeti(L, LUA_REGISTRYINDEX, ref_) == LUA_TFUNCTION) {
    lines[0] = lua_topointer(L, -1);
    // Asking for an upvalue the function lacks is undefined; getting it first is not.
    if (lua_getupvalue(L, -1, 1)) {
      // The upvalue goes first so that the function is back at -1 for lua_upvalueid.
      lua_pop(L, 1);
      lines[1] = lua_upvalueid(L, -1, 1);
    }
  }
  // rawgeti pushed something whatever its type, so this pop is unconditional.
  lua_pop(L, 1);
  return lines;
}

int LuaRef::type() const {
  lua_State* L = state();
  if (!L) return LUA_TNIL;
  int t = lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  lua_pop(L, 1);
  return t;
}

}  // namespace engine::lua
