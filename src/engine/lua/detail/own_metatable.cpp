#include "engine/lua/detail/own_metatable.h"

#include <cstring>

#include "engine/lua/failure.h"
#include "engine/lua/self_check.h"

namespace engine::lua {
namespace {

// Slow reads since its last switch, in the shape a proxy has, before it takes the other one.
constexpr std::int32_t kSwitchAfter = 8;

// The registry's key of the table of the proxies with a metatable of their own, by their
// member caches. Weak keys: a proxy lives no longer for being listed, and a cache's method
// lookups find only methods in it.
char kOwners;

// Builds the proxy's own metatable, keeps it as the proxy's user value and leaves it on top.
// __index goes in first, as in the class's metatable, so that it keeps its main slot.
void CreateOwnMetatable(lua_State* L, int index, const ClassInfo* cls) {
  lua_createtable(L, 0, 6);  // own
  int own = lua_gettop(L);
  lua_pushliteral(L, "__index");
  lua_createtable(L, 0, 1);  // own, "__index", cache: room for a method
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls->cacheMetatable);
  lua_setmetatable(L, -2);
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kOwners);  // own, "__index", cache, owners
  lua_pushvalue(L, -2);
  lua_pushvalue(L, index);
  lua_rawset(L, -3);
  lua_pop(L, 1);       // own, "__index", cache
  lua_rawset(L, own);  // own
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatable);  // own, class metatable
  lua_pushnil(L);
  while (lua_next(L, -2)) {  // own, class metatable, key, value
    if (lua_type(L, -2) == LUA_TSTRING && std::strcmp(lua_tostring(L, -2), "__index") == 0) {
      lua_pop(L, 1);
      continue;
    }
    lua_pushvalue(L, -2);
    lua_insert(L, -2);
    lua_rawset(L, own);
  }
  lua_pop(L, 1);  // own
  lua_pushvalue(L, own);
  lua_setuservalue(L, index);
}

// A member cache's __index, called with the cache and the key; upvalue 1 is the class's lookup
// table.
int CacheMiss(lua_State* L) {
  lua_settop(L, 2);  // cache, key
  lua_pushvalue(L, 2);
  switch (lua_rawget(L, lua_upvalueindex(1))) {  // cache, key, member
    case LUA_TFUNCTION:
      lua_pushvalue(L, 2);
      lua_pushvalue(L, 3);
      lua_rawset(L, 1);  // cache, key, method
      return 1;
    case LUA_TLIGHTUSERDATA:
      break;
    default:
      return 1;  // nil: unknown members read nil
  }
  auto* property = static_cast<const Property*>(lua_touserdata(L, 3));
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kOwners);  // cache, key, property, owners
  lua_pushvalue(L, 1);
  lua_rawget(L, 4);
  lua_replace(L, 4);  // cache, key, property, proxy
  Proxy* proxy = ToProxy(L, 4);
  if (proxy && ++proxy->lean >= kSwitchAfter) {
    proxy->lean = 0;
    lua_rawgeti(L, LUA_REGISTRYINDEX, proxy->cls->metatable);
    lua_setmetatable(L, 4);
  }
  // The getter's value goes on top and is the one result.
  return Trampoline(L, [&] { return property->get(L, SelfOf(L, proxy, 4, property->owner, property->name)); });
}

}  // namespace

void OpenOwnMetatables(lua_State* L) { NewWeakRegistryTable(L, &kOwners, "k"); }

void CreateCacheMetatable(lua_State* L, ClassInfo* cls, int lookup) {
  lua_createtable(L, 0, 1);
  lua_pushvalue(L, lookup);
  lua_pushcclosure(L, CacheMiss, 1);
  lua_setfield(L, -2, "__index");  // a fresh table without a metatable: cannot raise
  cls->cacheMetatable = luaL_ref(L, LUA_REGISTRYINDEX);
}

void NoteMethodLookup(lua_State* L, int index, Proxy* proxy) {
  if (++proxy->lean < kSwitchAfter) return;
  proxy->lean = 0;
  index = lua_absindex(L, index);
  if (lua_getuservalue(L, index) != LUA_TTABLE) {
    lua_pop(L, 1);
    CreateOwnMetatable(L, index, proxy->cls);
  }
  lua_setmetatable(L, index);
}

void ForgetOwnMetatables(lua_State* L, const ClassInfo* cls) {
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kOwners);  // owners
  lua_pushnil(L);
  while (lua_next(L, -2)) {  // owners, cache, proxy
    Proxy* proxy = ToProxy(L, -1);
    if (proxy && proxy->cls == cls) {
      proxy->lean = 0;
      lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatable);
      lua_setmetatable(L, -2);
      lua_pushnil(L);
      lua_setuservalue(L, -2);
      lua_pushvalue(L, -2);
      lua_pushnil(L);
      lua_rawset(L, -5);  // clearing the current entry keeps the traversal valid
    }
    lua_pop(L, 1);  // owners, cache
  }
  lua_pop(L, 1);
}

}  // namespace engine::lua
