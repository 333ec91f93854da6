#pragma once
// The self of a bound call or property access, shared by the dispatcher and the member lookups.
#include <lua.hpp>

#include <string>

#include "engine/lua/class_info.h"

namespace engine::lua {

// Raises the error that names the member: the object is destroyed, or self is not a `cls`.
[[noreturn]] void BadSelf(lua_State* L, int index, const ClassInfo* cls, const std::string& member, bool destroyed);

// Self of a bound call, or an error naming the member. The usual case, a live instance of the
// class itself, is checked inline; bases, destroyed objects and strangers take the long way.
// `proxy` is ToProxy(L, index).
inline void* SelfOf(lua_State* L, Proxy* proxy, int index, const ClassInfo* cls, const std::string& member) {
  if (proxy && proxy->cls == cls) {
    if (!cls->isObject) {
      if (proxy->owned) return proxy->owned;
    } else if (Object* object = Object::Resolve(proxy->id)) {
      return cls->fromObject(object);
    }
  }
  bool destroyed = false;
  if (void* instance = ToInstance(L, index, cls, &destroyed)) return instance;
  BadSelf(L, index, cls, member, destroyed);
}

inline void* SelfOf(lua_State* L, int index, const ClassInfo* cls, const std::string& member) {
  return SelfOf(L, ToProxy(L, index), index, cls, member);
}

}  // namespace engine::lua
