#pragma once
// A shared registry reference to one Lua value (a function, a table). Copies share the
// reference; the last copy releases it. When the host closes first, every reference is
// released before the state goes and the handles read as empty from then on.
#include <lua.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::lua {

class HostState;

class LuaRef {
 public:
  LuaRef() = default;
  // References the value at `index` of `L` (the host's state or one of its threads); nil makes
  // an empty reference.
  static LuaRef At(lua_State* L, int index);

  // The host is open and the reference holds a value.
  bool valid() const { return L_ && HostIsOpen(host_); }
  explicit operator bool() const { return valid(); }
  lua_State* state() const { return valid() ? L_ : nullptr; }
  // The number of the host it belongs to (0 for none); numbers are never reused, and a host's
  // references all hold its main state.
  std::uint32_t host() const { return host_; }
  // Pushes the value, or nil when the reference is empty.
  void Push(lua_State* L) const {
    if (valid()) {
      PushValid(L);
    } else {
      lua_pushnil(L);
    }
  }
  // Pushes the value of a reference known to be valid (`state()` just gave its state).
  void PushValid(lua_State* L) const { lua_rawgeti(L, LUA_REGISTRYINDEX, ref_); }
  int type() const;
  // The value's identity: one function or table gives the same address for as long as it
  // lives, however many references hold it; null for an empty reference.
  const void* address() const;
  // What a call of the referenced function reads first, for fetching ahead of it: the function
  // itself and its first upvalue; null where there is none.
  std::array<const void*, 2> CallLines() const;

  // What pushing the value reads, without the shared part that keeps the reference: a plain
  // value of 16 bytes, for callers that keep thousands in a dense array. It is good while a
  // LuaRef holding the same reference lives, and reads as empty once the host has closed.
  struct Key {
    lua_State* L = nullptr;
    int ref = LUA_NOREF;
    std::uint32_t host = 0;
    lua_State* state() const { return L && HostIsOpen(host) ? L : nullptr; }
    void PushValid(lua_State* to) const { lua_rawgeti(to, LUA_REGISTRYINDEX, ref); }
  };
  Key key() const { return {L_, ref_, host_}; }

  friend bool operator==(const LuaRef& a, const LuaRef& b) { return a.slot_ == b.slot_; }

  // Whether the host of that number (`host()`) is still open.
  static bool HostIsOpen(std::uint32_t host) { return host < openHosts_.size() && openHosts_[host]; }

 private:
  struct Slot;
  // Per host number, whether that host is still open (numbers are never reused; 0 is none).
  static inline std::vector<char> openHosts_ = std::vector<char>(1, 0);
  // The shared part releases the reference with its last copy; the state, the reference and the
  // host's number are kept inline, so a call through a reference reads no shared memory.
  std::shared_ptr<Slot> slot_;
  lua_State* L_ = nullptr;
  int ref_ = LUA_NOREF;
  std::uint32_t host_ = 0;
  friend class HostState;
};

}  // namespace engine::lua
