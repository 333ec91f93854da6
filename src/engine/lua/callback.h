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

// While open, the updates of a phase's behaviours share one message handler, pushed under them
// at the first call and taken away after the last, instead of one pushed and popped per call.
// Only calls from the host's top level take it (no call into Lua is running), where the
// handler's index means what it did when it was pushed; errors are reported exactly as with a
// handler of their own.
class CallBatch {
 public:
  static void Open() { open_ = true; }
  static void Close() {
    open_ = false;
    lua_State* L = anchor_.state();
    // Code between the calls may have left values above it; the handler goes, they stay.
    if (L && handler_ <= lua_gettop(L) && lua_tocfunction(L, handler_) == Traceback) lua_remove(L, handler_);
    anchor_ = {};
    handler_ = 0;
  }
  // The handler's index for a call of `function`, which is valid, on its state `L` (pushing it
  // at the first call); 0 when the call must bring its own.
  static int HandlerFor(const LuaRef::Key& function, lua_State* L) {
    // The function's host is open, so when it is the anchor's, so is the anchor's state.
    if (handler_ != 0 && !Watchdog::inCall() && function.host == anchor_.host && lua_gettop(L) == handler_)
        [[likely]]
      return handler_;
    return FirstHandler(function.host, L);
  }

  // The handler for calls in a row with no other work of the host's between them, such as
  // the turns of one run of updates: the first call of a host looks for it as HandlerFor does,
  // and the next ones take what it found, since each call leaves the stack as it found it.
  class Run {
   public:
    int HandlerFor(const LuaRef::Key& function, lua_State* L) {
      if (function.host == host_ && shared_ == CallBatch::handler_) [[likely]]
        return handler_;
      handler_ = CallBatch::HandlerFor(function, L);
      host_ = function.host;
      shared_ = CallBatch::handler_;
      return handler_;
    }

   private:
    int handler_ = 0;
    std::uint32_t host_ = 0;  // no host has number 0: the first call looks
    int shared_ = 0;          // the batch's handler when it looked, which a close takes away
  };

 private:
  // Pushes the handler at the first call of the batch, of a function of host `host`; 0 for any
  // other call.
  static int FirstHandler(std::uint32_t host, lua_State* L);

  static inline bool open_ = false;
  static inline int handler_ = 0;
  // The state and host of the first call's function: that state holds the handler, while the
  // host is open.
  static inline LuaRef::Key anchor_;
};

template <class Sig>
class Callback;

template <class R, class... A>
class Callback<R(A...)> {
  // Without arguments or result: every behaviour's update, each frame.
  static constexpr bool kPlain = sizeof...(A) == 0 && std::is_void_v<R>;

 public:
  Callback() = default;
  explicit Callback(LuaRef function) : function_(std::move(function)) {}

  explicit operator bool() const { return function_.valid(); }
  const LuaRef& function() const { return function_; }

  R operator()(A... args) const {
    lua_State* L = function_.state();
    if (!L) return Default();
    if constexpr (kPlain) {
      CallPlain(L, function_.key(), 0);
    } else {
      return CallWith(L, args...);
    }
  }

  // A call of the callback whose function has this key, sharing the message handler of an open
  // CallBatch, as the calls of `run` do. Through the key, so that callers may keep keys in a
  // dense array instead of reaching each callback.
  static void CallInBatch(const LuaRef::Key& function, CallBatch::Run& run)
    requires(kPlain)
  {
    if (lua_State* L = function.state()) [[likely]]
      CallPlain(L, function, run.HandlerFor(function, L));
  }

  // A std::function sharing the reference.
  operator std::function<R(A...)>() const {
    if (!function_.valid()) return {};
    return [self = *this](A... args) -> R { return self(std::forward<A>(args)...); };
  }

 private:
  R CallWith(lua_State* L, A... args) const {
    int base = lua_gettop(L);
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
    int status = Protected(L, sizeof...(A), std::is_void_v<R> ? 0 : 1, -static_cast<int>(sizeof...(A)) - 2);
    if (status != LUA_OK) {
      ReportCallError(L, "Lua callback");
      lua_settop(L, base);
      return Default();
    }
    if constexpr (std::is_void_v<R>) {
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

  static R Default() {
    if constexpr (!std::is_void_v<R>) return R{};
  }
  static int Protected(lua_State* L, int args, int results, int handler) {
    Watchdog::Call call;
    return lua_pcall(L, args, results, handler);
  }
  // With the handler at `handler`, or with one of its own (pushed under the function and popped
  // after) when that is 0. Cleans up relative to the top instead of reading it.
  static void CallPlain(lua_State* L, const LuaRef::Key& function, int handler) {
    bool own = handler == 0;
    if (own) lua_pushcfunction(L, Traceback);
    function.PushValid(L);
    if (Protected(L, 0, 0, own ? -2 : handler) != LUA_OK) [[unlikely]] {
      ReportCallError(L, "Lua callback");
      lua_pop(L, own ? 2 : 1);  // the error, and the handler if it was its own
      return;
    }
    if (own) lua_pop(L, 1);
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
