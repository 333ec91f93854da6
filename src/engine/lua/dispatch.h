#pragma once
// The body of a bound function's closure; upvalue 1 is its `Function`. `Dispatch` picks among
// the overloads. A function bound with one overload gets that overload's `DispatchOnly`
// instead, which knows the callable's type and calls it inline; once the function has more
// overloads it hands every call to `Dispatch`. A `DispatchOnly` that no other function of the
// state has finds its function through the state (HostState::OnlyFunctionWith), without the
// API call that reads the upvalue.
#include <lua.hpp>

#include <cstddef>

#include "engine/lua/class_info.h"
#include "engine/lua/failure.h"
#include "engine/lua/host_state.h"
#include "engine/lua/self_check.h"

namespace engine::lua {

int Dispatch(lua_State* L);

// The number of each `DispatchOnly`, given when a function is first bound with it (on the main
// thread); kUnnumbered before, which finds no function in the state. Constant-initialized, so
// that a closure body reads its number without a guard.
inline constexpr std::size_t kUnnumbered = static_cast<std::size_t>(-1);
template <class Target>
inline std::size_t closureBody = kUnnumbered;
std::size_t NextClosureBody();
template <class Target>
std::size_t NumberClosureBody() {
  if (closureBody<Target> == kUnnumbered) closureBody<Target> = NextClosureBody();
  return closureBody<Target>;
}

// Raises the error that no overload of `fn` takes the `count` arguments from `first`.
[[noreturn, gnu::cold]] void NoOverload(const Function& fn, lua_State* L, int first, int count);
// Inside a catch block: raises the exception caught there as the error of a call of `fn`.
[[noreturn, gnu::cold]] void Rethrow(const Function& fn, int first);

// Resolves self, lets `choose(first, count)` pick the overload and calls it through
// `call(overload, self, first)`. Kept in one frame with its closure's body: a bound call is on
// every script's hot path.
template <class Choose, class Call>
[[gnu::always_inline]] inline int Invoke(const Function& fn, lua_State* L, Choose choose, Call call) {
  int top = lua_gettop(L);
  void* instance = nullptr;
  int first = 1;
  if (fn.self) {
    instance = SelfOf(L, 1, fn.self, fn.name);
    first = 2;
  }
  int count = top - first + 1;
  const Overload* chosen = choose(first, count);
  if (!chosen) NoOverload(fn, L, first, count);
  StackGuard guard(L, fn.name.c_str());
  try {
    int results = call(*chosen, instance, first);
    guard.Check(results);
    return results;
  } catch (...) {
    Rethrow(fn, first);
  }
}

// `Target` is the type of the overload's `call`.
template <class Target>
int DispatchOnly(lua_State* L) {
  const Function* fn = HostState::Of(L)->OnlyFunctionWith(closureBody<Target>);
  if (!fn) fn = static_cast<const Function*>(lua_touserdata(L, lua_upvalueindex(1)));
  if (fn->overloads.size() != 1) return Dispatch(L);
  return Trampoline(L, [&] {
    return Invoke(
        *fn, L,
        [&](int, int count) {
          const Overload& only = fn->overloads.front();
          return count >= only.minArgs && count <= only.maxArgs ? &only : nullptr;
        },
        [&](const Overload& only, void* self, int first) { return only.call.As<Target>()(L, self, first); });
  });
}

}  // namespace engine::lua
