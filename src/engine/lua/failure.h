#pragma once
// Errors inside bound functions.
//
// Debian's Lua is built as C, so a Lua error unwinds by longjmp straight over C++ destructors.
// Bound code therefore throws `LuaError` (or any std::exception) inside its C++ scope; the
// trampoline copies the text into a `Failure` (a plain buffer, nothing to destroy) and raises
// the Lua error only once that scope has ended. Inside C++ frames only Lua calls that cannot
// raise are used: raw table access, type tests, pushes and pcall.
#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace engine::lua {

class LuaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An argument of the wrong kind, at stack index `index`; the dispatcher adds the function name
// and the argument's number.
class ArgTypeError : public std::runtime_error {
 public:
  ArgTypeError(int index, std::string expected, std::string got)
      : std::runtime_error(expected), index(index), expected(std::move(expected)), got(std::move(got)) {}
  int index;
  std::string expected;
  std::string got;
};

struct Failure {
  bool failed = false;
  char text[1024];

  void Set(const char* message) {
    failed = true;
    std::snprintf(text, sizeof text, "%s", message);
  }
};

// Runs `body` (returning the number of results it pushed) and turns an exception into a Lua
// error after the C++ scope is gone. Use as `return Trampoline(L, [&] { ... });` only from a
// function whose own frame holds nothing with a destructor.
// Inlined into its function: it stands between Lua and every bound call.
template <class Body>
[[gnu::always_inline]] inline int Trampoline(lua_State* L, Body&& body) {
  Failure failure;
  int results = 0;
  try {
    results = body();
  } catch (const std::exception& e) {
    failure.Set(e.what());
  } catch (...) {
    failure.Set("unknown native error");
  }
  if (failure.failed) return luaL_error(L, "%s", failure.text);
  return results;
}

// In debug builds, checks that a binding left exactly its results on the stack.
class StackGuard {
 public:
#ifndef NDEBUG
  StackGuard(lua_State* L, const char* what) : L_(L), what_(what), top_(lua_gettop(L)) {}
  void Check(int results) const {
    if (lua_gettop(L_) != top_ + results)
      throw LuaError(std::string("unbalanced stack after ") + what_ + ": expected " +
                     std::to_string(results) + " results, found " + std::to_string(lua_gettop(L_) - top_));
  }

 private:
  lua_State* L_;
  const char* what_;
  int top_;
#else
  StackGuard(lua_State*, const char*) {}
  void Check(int) const {}
#endif
};

}  // namespace engine::lua
