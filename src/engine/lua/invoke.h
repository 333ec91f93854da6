/*
 * Builds `Overload` records from C++ callables, with the parameter layout worked out at compile
 * time. MakeStatic and MakeMethod split the callable's signature, DescribeOverload fills in
 * argument counts, texts and the matcher, and the stored lambda forwards to CallWith, which
 * fetches, calls and pushes. Matching and fetching both take their stack indices from
 * Params::position, so a change there moves both together.
 */
#pragma once
// Turns a C++ callable into an `Overload`: reads its arguments from the Lua stack, calls it and
// pushes the result followed by the out arguments.
#include <array>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/lua/dispatch.h"
#include "engine/lua/stack.h"

namespace engine::lua {

template <class... A>
struct TypeList {};

// The parameter list and result of a function pointer or a lambda.
template <class F>
struct Signature : Signature<decltype(&F::operator())> {};
template <class R, class... A>
struct Signature<R (*)(A...)> {
  using Result = R;
  using Args = TypeList<A...>;
};
template <class R, class L, class... A>
struct Signature<R (L::*)(A...) const> : Signature<R (*)(A...)> {};
template <class R, class L, class... A>
struct Signature<R (L::*)(A...)> : Signature<R (*)(A...)> {};

template <class T>
struct IsOutType : std::false_type {};
template <class T>
struct IsOutType<Out<T>> : std::true_type {};
template <class T>
struct IsOptionalType : std::false_type {};
template <class T>
struct IsOptionalType<std::optional<T>> : std::true_type {};

template <class A>
struct Param {
  using Plain = std::remove_cvref_t<A>;
  static constexpr bool out = IsOutType<Plain>::value;
  static constexpr bool optional = IsOptionalType<Plain>::value;
  // What the argument is read into: a value, or a reference into a userdata.
  using Stored = std::conditional_t<out, Plain, decltype(Stack<Plain>::Get(nullptr, 0))>;
};

template <class... A>
struct Params {
  static constexpr std::size_t size = sizeof...(A);
  static constexpr std::array<bool, size> out{Param<A>::out...};
  static constexpr std::array<bool, size> optional{Param<A>::optional...};
  // Each parameter's position among the Lua arguments (out parameters take none).
  static constexpr std::array<int, size> position = [] {
    // For (int, Out<int>, float) this gives {0, 1, 1} and a luaCount of 2. The out parameter's own
    // entry is never used to read the stack.
    std::array<int, size> p{};
    int k = 0;
    for (std::size_t i = 0; i < size; ++i) {
      p[i] = k;
      if (!out[i]) ++k;
    }
    return p;
  }();
  static constexpr int luaCount = [] {
    int k = 0;
    for (bool o : out) k += o ? 0 : 1;
    return k;
  }();
  // Trailing optional parameters may be left out.
  static constexpr int required = [] {
    // The last parameter that is neither out nor optional decides: (int, optional<int>) requires 1
    // argument, but (optional<int>, int) requires 2, because a gap cannot be left in front.
    int r = 0;
    for (std::size_t i = 0; i < size; ++i)
      if (!out[i] && !optional[i]) r = position[i] + 1;
    return r;
  }();

  static std::string Describe() {
    std::string text = "(";
    // Cleared by the first parameter that is written, not the first declared, so a leading out
    // parameter leaves no stray comma.
    bool firstParam = true;
    ((Param<A>::out ? void() : (text += (firstParam ? "" : ", ") + Stack<typename Param<A>::Plain>::Name(), firstParam = false, void())), ...);
    return text + ")";
  }
};

template <class A>
typename Param<A>::Stored Fetch(lua_State* L, int index) {
  if constexpr (Param<A>::out) {
    return {};
  } else {
    return Stack<typename Param<A>::Plain>::Get(L, index);
  }
}

template <class A, class S>
int PushIfOut(lua_State* L, S& stored) {
  if constexpr (Param<A>::out) {
    Stack<std::remove_cvref_t<decltype(stored.value)>>::Push(L, stored.value);
    return 1;
  } else {
    return 0;
  }
}

template <class R>
std::string ResultName() {
  if constexpr (std::is_void_v<R>) {
    return "";
  } else {
    return Stack<std::remove_cvref_t<R>>::Name();
  }
}

template <class R, class... A, class F, std::size_t... I>
int CallWith(lua_State* L, const F& f, [[maybe_unused]] int first, std::index_sequence<I...>) {
  using P = Params<A...>;
  // Braces make the elements initialise from left to right, so when several arguments are bad the
  // leftmost one throws. The tuple lives until the function returns, which keeps the out values
  // readable after the call.
  std::tuple<typename Param<A>::Stored...> args{Fetch<A>(L, first + P::position[I])...};
  int results = 0;
  if constexpr (std::is_void_v<R>) {
    // The cast restores the declared parameter kind: a by-value parameter is moved out of the
    // tuple, while an lvalue reference still refers to the stored element.
    f(static_cast<A&&>(std::get<I>(args))...);
  } else {
    // `decltype(auto)` keeps a returned reference a reference, so Push receives the original
    // object and not a local copy. The push happens before the out values are visited, which puts
    // the result lowest.
    decltype(auto) r = f(static_cast<A&&>(std::get<I>(args))...);
    Stack<std::remove_cvref_t<R>>::Push(L, r);
    results = 1;
  }
  return results + (0 + ... + PushIfOut<A>(L, std::get<I>(args)));
}

template <class... A, std::size_t... I>
bool MatchesWith([[maybe_unused]] lua_State* L, [[maybe_unused]] int first, [[maybe_unused]] int count, std::index_sequence<I...>) {
  using P = Params<A...>;
  // Parameters past `count` pass untested, and `count` itself is not compared with the limits
  // here. With count 1, (int, optional<float>) tests just the int.
  return ((Param<A>::out || P::position[I] >= count || Stack<typename Param<A>::Plain>::Is(L, first + P::position[I])) && ...);
}

template <class... A>
bool Matches(lua_State* L, int first, int count) {
  return MatchesWith<A...>(L, first, count, std::index_sequence_for<A...>{});
}

template <class A>
void AppendOutName(std::string& results) {
  if constexpr (Param<A>::out) {
    using Value = decltype(std::declval<typename Param<A>::Plain>().value);
    // A void function starts from empty text, so its first out type is written without a comma.
    results += (results.empty() ? "" : ", ") + Stack<std::remove_cvref_t<Value>>::Name();
  }
}

template <class R, class... A>
Overload DescribeOverload() {
  using P = Params<A...>;
  Overload o;
  o.minArgs = P::required;
  o.maxArgs = P::luaCount;
  o.params = P::Describe();
  o.results = ResultName<R>();
  (AppendOutName<A>(o.results), ...);
  o.matches = &Matches<A...>;
  return o;
}

// A static function: every parameter comes from Lua.
template <class F, class R, class... A>
Overload MakeStatic(F f, TypeList<A...>) {
  Overload o = DescribeOverload<R, A...>();
  // The lambda holds its own copy of `f`, so the overload does not depend on the caller's
  // callable. A static function ignores the self pointer.
  auto call = [f](lua_State* L, void*, int first) {
    return CallWith<R, A...>(L, f, first, std::index_sequence_for<A...>{});
  };
  o.call = call;
  o.dispatch = &DispatchOnly<decltype(call)>;
  o.body = NumberClosureBody<decltype(call)>();
  return o;
}

template <class F>
Overload MakeStatic(F f) {
  using S = Signature<std::decay_t<F>>;
  return MakeStatic<std::decay_t<F>, typename S::Result>(std::move(f), typename S::Args{});
}

template <class Self>
decltype(auto) SelfArg(void* self) {
  using Plain = std::remove_cvref_t<std::remove_pointer_t<Self>>;
  // The void pointer must hold the address of a `Plain` exactly, since a cast from void* cannot
  // adjust for a base class. For a reference Self it must also be non-null, as it is dereferenced
  // here.
  if constexpr (std::is_pointer_v<Self>) {
    return static_cast<Plain*>(self);
  } else {
    return *static_cast<Plain*>(self);
  }
}

// A method: the first parameter is self (T& or T*), resolved by the dispatcher.
template <class F, class R, class Self, class... A>
Overload MakeMethod(F f, TypeList<Self, A...>) {
  // Self is left out of the description, so minArgs, maxArgs and the parameter text cover just
  // what follows it.
  Overload o = DescribeOverload<R, A...>();
  auto call = [f](lua_State* L, void* self, int first) {
    // Hides self behind a callable taking only A..., so CallWith serves methods and static
    // functions alike. Capturing by reference is enough because `bound` is used within this call.
    auto bound = [&](A&&... a) -> decltype(auto) { return f(SelfArg<Self>(self), static_cast<A&&>(a)...); };
    return CallWith<R, A...>(L, bound, first, std::index_sequence_for<A...>{});
  };
  o.call = call;
  o.dispatch = &DispatchOnly<decltype(call)>;
  o.body = NumberClosureBody<decltype(call)>();
  return o;
}

template <class F>
Overload MakeMethod(F f) {
  using S = Signature<std::decay_t<F>>;
  return MakeMethod<std::decay_t<F>, typename S::Result>(std::move(f), typename S::Args{});
}

}  // namespace engine::lua
