#pragma once
// Classes that must not be copied (they own a socket and hand out pointers to themselves)
// reach scripts from a factory returning std::unique_ptr: Lua then owns the one instance.
#include <memory>

#include "engine/lua/stack.h"

namespace engine::lua {

template <class T>
struct Stack<std::unique_ptr<T>> {
  static std::string Name() { return Stack<T>::Name(); }
  static void Push(lua_State* L, std::unique_ptr<T>& v) {
    const ClassInfo* cls = Stack<T>::Class(L);
    if (!cls) throw LuaError("no bound class for " + Name());
    PushOwned(L, cls, v.release());
  }
};

}  // namespace engine::lua
