#pragma once
// A shared registry reference to one Lua value (a function, a table). Copies share the
// reference; the last copy releases it. When the host closes first, every reference is
// released before the state goes and the handles read as empty from then on.
#include <lua.hpp>

#include <memory>

namespace engine::lua {

class HostState;

class LuaRef {
 public:
  LuaRef() = default;
  // References the value at `index` of the host's state (nil makes an empty reference).
  static LuaRef At(lua_State* L, int index);

  // The host is open and the reference holds a value.
  bool valid() const;
  explicit operator bool() const { return valid(); }
  lua_State* state() const;
  // Pushes the value, or nil when the reference is empty.
  void Push(lua_State* L) const;
  int type() const;

  friend bool operator==(const LuaRef& a, const LuaRef& b) { return a.slot_ == b.slot_; }

 private:
  struct Slot;
  std::shared_ptr<Slot> slot_;
  friend class HostState;
};

}  // namespace engine::lua
