#pragma once
// Proxies of a class with instance properties index through a function (a property getter needs
// the instance, and only the first __index sees it), which costs every method call a C call
// before the method. A proxy whose member reads are mostly method lookups therefore switches to
// a metatable of its own:
//   own metatable  the class metatable's entries (__newindex, __tostring, __gc, __name,
//                  __metatable), but __index is the proxy's member cache;
//   member cache   the methods looked up so far, so that a method call is one raw table read,
//                  and nothing else; its metatable, one per class, has a function __index
//                  that finds a method (and caches it) or reads a property of the proxy, which
//                  a registry table gives for the cache.
// A property read then costs a cache miss more, so a proxy whose reads turn to properties
// switches back; it keeps its own metatable (as its user value) for the next switch. With the
// class's metatable, method lookups count towards the switch and property reads against it, so
// a proxy used both ways about evenly keeps the class's; with its own, property reads count.
// Scripts see no difference: the cache is reached only through the protected metatable, and a
// class whose members change gives its proxies the shared metatable back and drops their own.
#include <lua.hpp>

#include "engine/lua/class_info.h"

namespace engine::lua {

// Prepares a fresh state: the weak-keyed table of the proxies with a metatable of their own, by
// their member caches.
void OpenOwnMetatables(lua_State* L);
// Makes `cls->cacheMetatable`, the metatable of its proxies' member caches, over the lookup
// table at `lookup`.
void CreateCacheMetatable(lua_State* L, ClassInfo* cls, int lookup);
// Counts a method found through the class metatable for the proxy at `index`; past a few, the
// proxy switches to its own metatable.
void NoteMethodLookup(lua_State* L, int index, Proxy* proxy);
// Gives every proxy of `cls` the class's metatable back, after a change to the class's members.
void ForgetOwnMetatables(lua_State* L, const ClassInfo* cls);

}  // namespace engine::lua
