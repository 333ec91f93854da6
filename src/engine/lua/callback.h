#pragma once
// A Lua function handed to the host, as a typed callback. It holds a shared registry
// reference; calling it runs the function under pcall with a traceback handler, and an error
// goes to the error log with its traceback, never into the caller, which gets a default
// result. Once the host has closed, calling it does nothing.
#include <functional>
#include <string>
#include <type_traits>

#include "engine/lua/stack.h"
#include "engine/lua/watchdog.h"

namespace engine::lua {

// The error value at `index` as text: a string or number as it is, else its __tostring, else
// its type.
std::string ErrorValueText(lua_State* L, int index);
// Message handler for protected calls: the error text followed by the Lua traceback.
int Traceback(lua_State* L);
// Logs the error on top of the stack as a failed call of `what`.
void ReportCallError(lua_State* L, const char* what);

template <class Sig>
class Callback;

template <class R, class... A>
class Callback<R(A...)> {
 public:
  Callback() = default;
  explicit Callback(LuaRef function) : function_(std::move(function)) {}

  explicit operator bool() const { return function_.valid(); }
  const LuaRef& function() const { return function_; }

  R operator()(A... args) const {
    lua_State* L = function_.state();
    if (!L) return Default();
    // A call without arguments or result (every behaviour's update, each frame) finds its
    // handler and cleans up relative to the top instead of reading it.
    constexpr bool kPlain = sizeof...(A) == 0 && std::is_void_v<R>;
    int base = kPlain ? 0 : lua_gettop(L);
    lua_pushcfunction(L, Traceback);
    function_.PushValid(L);
    try {
      (Stack<std::remove_cvref_t<A>>::Push(L, args), ...);
    } catch (const std::exception& e) {
      lua_settop(L, base);
      lua_pushstring(L, e.what());
      ReportCallError(L, "Lua callback (arguments)");
      lua_settop(L, base);
      return Default();
    }
    Watchdog::Call call;
    if (lua_pcall(L, sizeof...(A), std::is_void_v<R> ? 0 : 1, -static_cast<int>(sizeof...(A)) - 2) != LUA_OK) {
      ReportCallError(L, "Lua callback");
      if constexpr (kPlain) {
        lua_pop(L, 2);  // the error and the handler
      } else {
        lua_settop(L, base);
      }
      return Default();
    }
    if constexpr (kPlain) {
      lua_pop(L, 1);  // the handler
    } else if constexpr (std::is_void_v<R>) {
      lua_settop(L, base);
    } else {
      R result = Default();
      try {
        result = Stack<std::remove_cvref_t<R>>::Get(L, -1);
      } catch (const ArgTypeError& e) {
        lua_pushstring(L, ("the callback returned " + e.got + ", expected " + e.expected).c_str());
        ReportCallError(L, "Lua callback (result)");
      }
      lua_settop(L, base);
      return result;
    }
  }

  // A std::function sharing the reference.
  operator std::function<R(A...)>() const {
    if (!function_.valid()) return {};
    return [self = *this](A... args) -> R { return self(std::forward<A>(args)...); };
  }

 private:
  static R Default() {
    if constexpr (!std::is_void_v<R>) return R{};
  }
  LuaRef function_;
};

// Callbacks are Lua functions; nil is an empty callback.
template <class R, class... A>
struct Stack<std::function<R(A...)>> {
  static std::string Name() { return "function"; }
  static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || lua_type(L, i) == LUA_TFUNCTION; }
  static std::function<R(A...)> Get(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return {};
    if (lua_type(L, i) != LUA_TFUNCTION) BadArg(L, i, Name());
    return Callback<R(A...)>(LuaRef::At(L, i));
  }
};

template <class R, class... A>
struct Stack<Callback<R(A...)>> {
  static std::string Name() { return "function"; }
  static bool Is(lua_State* L, int i) { return Stack<std::function<R(A...)>>::Is(L, i); }
  static Callback<R(A...)> Get(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return {};
    if (lua_type(L, i) != LUA_TFUNCTION) BadArg(L, i, Name());
    return Callback<R(A...)>(LuaRef::At(L, i));
  }
  static void Push(lua_State* L, const Callback<R(A...)>& v) { v.function().Push(L); }
};

}  // namespace engine::lua
