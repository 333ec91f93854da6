/*
 * Picks a `Stack` specialisation from the C++ type at compile time and moves one value through it;
 * containers, optionals and `Ref` pass what they hold on to the specialisation of the inner type.
 * For a table, `Is` looks only at the outer value while `Get` checks the entries too, so `Get` can
 * still fail after `Is` said yes. Failures are C++ exceptions, so a conversion started from Lua
 * needs a native frame that catches them before they reach Lua's C code. Classes passed by value
 * are looked up by `typeid` in the `HostState` of `L`, so they must be registered before a value
 * of theirs can cross.
 */
#pragma once
// How native values cross into Lua and back. `Stack<T>` (T without reference or const) has:
//   Name()          the type as errors and the API dump show it;
//   Is(L, i)        whether the value at i would convert (used to pick an overload);
//   Get(L, i)       the converted value, or ArgTypeError;
//   Push(L, v)      the value on top of the stack.
// Conventions: byte arrays are strings, lists and arrays sequences, maps tables, absent values
// nil, host objects their one userdata, other bound classes an owned copy. Only raw accesses
// are used, so no metamethod runs while native frames are live.
#include <lua.hpp>

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/lua/class_info.h"
#include "engine/lua/failure.h"
#include "engine/lua/host_state.h"
#include "engine/lua/lua_ref.h"
#include "engine/object/ref.h"
#include "engine/object/type_name.h"

namespace engine::lua {

// Any other bound class: its userdata.
template <class T, class Enable = void>
struct Stack {
  static std::string Name() { return FullTypeName<T>(); }
  static const ClassInfo* Class(lua_State* L) { return HostState::Of(L)->FindClass(typeid(T)); }
  static bool Is(lua_State* L, int i) {
    const ClassInfo* cls = Class(L);
    return cls && ToInstance(L, i, cls);
  }
  // The reference points into the instance behind the userdata, not at a copy: changes through it
  // are seen by scripts, and it must not outlive that instance. An unregistered class gives the
  // same argument error as a value of the wrong type.
  static T& Get(lua_State* L, int i) {
    const ClassInfo* cls = Class(L);
    void* instance = cls ? ToInstance(L, i, cls) : nullptr;
    if (!instance) throw ArgTypeError(i, Name(), TypeNameAt(L, i));
    return *static_cast<T*>(instance);
  }
  static void Push(lua_State* L, T value) {
    const ClassInfo* cls = Class(L);
    // Checked before the `new` below, so this throw leaves no allocation behind.
    if (!cls) throw LuaError("no bound class for " + Name());
    // `value` is this function's own copy and is moved to the heap; `PushOwned` receives the raw
    // pointer, so nothing here deletes it.
    PushOwned(L, cls, new T(std::move(value)));
  }
};

// Being `[[noreturn]]`, it lets a `Get` end in a call to it without a return value, as the default
// branch of `Stack<std::string>::Get` does.
[[noreturn]] inline void BadArg(lua_State* L, int i, std::string expected) {
  throw ArgTypeError(i, std::move(expected), TypeNameAt(L, i));
}

template <>
struct Stack<bool> {
  static std::string Name() { return "boolean"; }
  // Strict on purpose of type: `lua_toboolean` alone would take any value, turning 0 into true and
  // nil into false.
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
  static bool Get(lua_State* L, int i) {
    if (!Is(L, i)) BadArg(L, i, Name());
    return lua_toboolean(L, i);
  }
  static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static std::string Name() { return "integer"; }
  // The type is tested first because `lua_tointegerx` also converts numeric strings such as "12".
  // A float with a whole value passes: 3.0 is accepted as 3, 3.5 is not.
  static bool Is(lua_State* L, int i) {
    int ok = 0;
    if (lua_type(L, i) != LUA_TNUMBER) return false;
    lua_Integer v = lua_tointegerx(L, i, &ok);
    return ok && InRange(v);
  }
  static T Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TNUMBER) BadArg(L, i, Name());
    int ok = 0;
    lua_Integer v = lua_tointegerx(L, i, &ok);
    if (!ok) BadArg(L, i, "integer (the number has a fraction)");
    // The limits are those of `T`, so 300 passed for a `std::uint8_t` reports "integer in [0,
    // 255]" instead of wrapping to 44.
    if (!InRange(v)) BadArg(L, i, fmt::format("integer in [{}, {}]", std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    return static_cast<T>(v);
  }
  static void Push(lua_State* L, T v) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(lua_Integer)) {
      // Values above 2^63 - 1 do not fit a Lua integer; a plain cast would make 2^64 - 1 arrive as
      // -1. They go over as floats, which keeps the magnitude but rounds to double precision.
      if (v > static_cast<T>(std::numeric_limits<lua_Integer>::max())) return lua_pushnumber(L, static_cast<lua_Number>(v));
    }
    lua_pushinteger(L, static_cast<lua_Integer>(v));
  }

 private:
  static bool InRange(lua_Integer v) {
    if constexpr (std::is_signed_v<T>) {
      return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
    } else {
      // Negative values are refused before the cast to unsigned, which would otherwise turn -1
      // into 2^64 - 1 and let it pass for a 64-bit `T`.
      return v >= 0 && static_cast<std::uint64_t>(v) <= std::numeric_limits<T>::max();
    }
  }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static std::string Name() { return "number"; }
  // Both number subtypes of Lua 5.3 match, so the integer 2 is as good as 2.0 here.
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
  static T Get(lua_State* L, int i) {
    if (!Is(L, i)) BadArg(L, i, Name());
    return static_cast<T>(lua_tonumber(L, i));
  }
  static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
  static std::string Name() { return "integer"; }
  // Stricter than plain integers: `lua_isinteger` tests the subtype, so 2 is accepted and 2.0 is
  // not.
  static bool Is(lua_State* L, int i) { return lua_isinteger(L, i); }
  static T Get(lua_State* L, int i) {
    if (!Is(L, i)) BadArg(L, i, "integer (" + ShortTypeName<T>() + ")");
    return static_cast<T>(lua_tointeger(L, i));
  }
  static void Push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
};

template <>
struct Stack<std::string> {
  static std::string Name() { return "string"; }
  // Narrower than `Get`, which also takes numbers. During overload selection a number therefore
  // does not match a string parameter, yet a call that goes straight to `Get` may pass 5 and
  // receive "5".
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
  static std::string Get(lua_State* L, int i) {
    // Numbers are formatted here: lua_tolstring would convert the stack slot in place.
    switch (lua_type(L, i)) {
      case LUA_TSTRING: {
        std::size_t size = 0;
        const char* text = lua_tolstring(L, i, &size);
        // Built from pointer and length, so zero bytes inside the Lua string survive.
        return {text, size};
      }
      case LUA_TNUMBER:
        // Integers keep all their digits through `std::to_string`; floats get up to 14 significant
        // digits, so 2.5 becomes "2.5".
        return lua_isinteger(L, i) ? std::to_string(lua_tointeger(L, i)) : fmt::format("{:.14g}", lua_tonumber(L, i));
      default:
        BadArg(L, i, Name());
    }
  }
  static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
};

// Valid while the argument stays on the stack, which holds for the duration of a bound call.
template <>
struct Stack<std::string_view> {
  static std::string Name() { return "string"; }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
  // Numbers are refused here, unlike in `Stack<std::string>`: the view needs text that already
  // exists in a Lua string, and a formatted number would have no owner.
  static std::string_view Get(lua_State* L, int i) {
    if (!Is(L, i)) BadArg(L, i, Name());
    std::size_t size = 0;
    const char* text = lua_tolstring(L, i, &size);
    return {text, size};
  }
  static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
};

// Byte arrays are Lua strings.
template <>
struct Stack<std::vector<std::uint8_t>> {
  static std::string Name() { return "string (bytes)"; }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
  static std::vector<std::uint8_t> Get(lua_State* L, int i) {
    if (!Is(L, i)) BadArg(L, i, Name());
    std::size_t size = 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(lua_tolstring(L, i, &size));
    return {bytes, bytes + size};
  }
  static void Push(lua_State* L, const std::vector<std::uint8_t>& v) {
    lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
  }
};

template <class T>
struct Stack<std::vector<T>> {
  static std::string Name() { return "{" + Stack<T>::Name() + "}"; }
  // Elements are not looked at, so overloads that differ only in the element type, or in list
  // against map, cannot be told apart by this test.
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
  static std::vector<T> Get(lua_State* L, int i) {
    if (!Is(L, i)) BadArg(L, i, Name());
    if (!lua_checkstack(L, 2)) throw LuaError("out of Lua stack space");
    // Made absolute before anything is pushed; an index of -1 would otherwise mean the element
    // just fetched rather than the table.
    int table = lua_absindex(L, i);
    std::vector<T> out;
    lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, table));
    out.reserve(static_cast<std::size_t>(n));
    for (lua_Integer k = 1; k <= n; ++k) {
      lua_rawgeti(L, table, k);
      try {
        out.push_back(Stack<T>::Get(L, -1));
      } catch (const ArgTypeError& e) {
        // The element comes off before the rethrow, so a failed conversion leaves the stack as it
        // found it. Each level wraps the message of the one inside: for {{1, "x"}} read as a list
        // of integer lists, the expected text is "{{integer}} ([1] should be {integer} ([2] should
        // be integer))".
        lua_pop(L, 1);
        throw ArgTypeError(table, fmt::format("{} ([{}] should be {})", Name(), k, e.expected), fmt::format("{} at [{}]", e.got, k));
      }
      lua_pop(L, 1);
    }
    return out;
  }
  static void Push(lua_State* L, const std::vector<T>& v) {
    if (!lua_checkstack(L, 2)) throw LuaError("out of Lua stack space");
    lua_createtable(L, static_cast<int>(v.size()), 0);
    for (std::size_t k = 0; k < v.size(); ++k) {
      Stack<T>::Push(L, v[k]);
      // `v[0]` lands at [1], as Lua sequences start at 1. An element pushed as nil, such as a null
      // object pointer, leaves a hole at its position.
      lua_rawseti(L, -2, static_cast<lua_Integer>(k + 1));
    }
  }
};

template <class Map, class K, class V>
struct MapStack {
  static std::string Name() { return "{[" + Stack<K>::Name() + "] = " + Stack<V>::Name() + "}"; }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
  static Map Get(lua_State* L, int i) {
    if (!Is(L, i)) BadArg(L, i, Name());
    // Room for the key, the value and one more slot for converting them.
    if (!lua_checkstack(L, 3)) throw LuaError("out of Lua stack space");
    int table = lua_absindex(L, i);
    Map out;
    // A nil key makes `lua_next` start from the first entry.
    lua_pushnil(L);
    while (lua_next(L, table)) {  // key, value
      try {
        // Converting the key must leave its stack slot unchanged, because `lua_next` needs the
        // original key to go on; this is why `Stack<std::string>` formats numbers itself.
        // `emplace` keeps the first of two equal keys: with string keys, 1 and "1" both become
        // "1", and the entry met first stays.
        out.emplace(Stack<K>::Get(L, -2), Stack<V>::Get(L, -1));
      } catch (const ArgTypeError& e) {
        lua_pop(L, 2);
        throw ArgTypeError(table, fmt::format("{} (an entry should be {})", Name(), e.expected), "a " + e.got + " entry");
      }
      // Only the value is popped; the key stays for the next `lua_next`, which consumes it.
      lua_pop(L, 1);
    }
    return out;
  }
  static void Push(lua_State* L, const Map& m) {
    if (!lua_checkstack(L, 3)) throw LuaError("out of Lua stack space");
    lua_createtable(L, 0, static_cast<int>(m.size()));
    for (const auto& [k, v] : m) {
      Stack<K>::Push(L, k);
      Stack<V>::Push(L, v);
      // Takes key and value off the stack, so the table is on top again for the next entry.
      lua_rawset(L, -3);
    }
  }
};
// Matches maps with the default comparator and allocator; the hash map below likewise needs the
// default hash and equality.
template <class K, class V>
struct Stack<std::map<K, V>> : MapStack<std::map<K, V>, K, V> {};
template <class K, class V>
struct Stack<std::unordered_map<K, V>> : MapStack<std::unordered_map<K, V>, K, V> {};

// Absent values are nil.
template <class T>
struct Stack<std::optional<T>> {
  static std::string Name() { return Stack<T>::Name() + "?"; }
  static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || Stack<T>::Is(L, i); }
  static std::optional<T> Get(lua_State* L, int i) {
    // Only a missing argument or nil counts as absent. Any other value must convert to `T`, so a
    // wrong type is still an error and not an empty optional.
    if (lua_isnoneornil(L, i)) return std::nullopt;
    return Stack<T>::Get(L, i);
  }
  static void Push(lua_State* L, const std::optional<T>& v) {
    if (v) {
      Stack<T>::Push(L, *v);
    } else {
      lua_pushnil(L);
    }
  }
};

// Host objects; nil, a destroyed object and null are the same.
template <class T>
struct Stack<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  using Plain = std::remove_const_t<T>;
  static std::string Name() { return FullTypeName<Plain>(); }
  static bool Is(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return true;
    Proxy* proxy = ToProxy(L, i);
    if (!proxy || !proxy->cls->isObject) return false;
    // A live object is judged by its real C++ type, so a derived object passes for a base pointer.
    if (Object* object = Object::Resolve(proxy->id)) return dynamic_cast<T*>(object) != nullptr;
    // A destroyed object can no longer be cast, so the class kept in its proxy decides. If the
    // wanted class is not bound there is nothing to compare with, and the value is accepted.
    const ClassInfo* cls = HostState::Of(L)->FindClass(typeid(Plain));
    return !cls || proxy->cls->IsA(cls);
  }
  static T* Get(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return nullptr;
    Proxy* proxy = ToProxy(L, i);
    if (!proxy || !proxy->cls->isObject) BadArg(L, i, Name());
    Object* object = Object::Resolve(proxy->id);
    // Returned before the type check, so a destroyed object of whatever class reads as null, while
    // a live object of the wrong class is an error.
    if (!object) return nullptr;
    T* typed = dynamic_cast<T*>(object);
    if (!typed) BadArg(L, i, Name());
    return typed;
  }
  // Constness is dropped because an object has one userdata, whether it was reached through a
  // const pointer or not.
  static void Push(lua_State* L, T* v) { PushObject(L, const_cast<Plain*>(v)); }
};

template <class T>
struct Stack<Ref<T>> {
  static std::string Name() { return Stack<T*>::Name(); }
  static bool Is(lua_State* L, int i) { return Stack<T*>::Is(L, i); }
  // Goes through the raw pointer conversion, so nil and destroyed objects give an empty `Ref` and
  // the error text is the same.
  static Ref<T> Get(lua_State* L, int i) { return Ref<T>(Stack<T*>::Get(L, i)); }
  static void Push(lua_State* L, const Ref<T>& v) { PushObject(L, v.get()); }
};

// Any Lua value, kept alive by a registry reference.
template <>
struct Stack<LuaRef> {
  static std::string Name() { return "any"; }
  // Accepts whatever is there, so a parameter of this type never rules out an overload.
  static bool Is(lua_State*, int) { return true; }
  static LuaRef Get(lua_State* L, int i) { return LuaRef::At(L, i); }
  static void Push(lua_State* L, const LuaRef& v) { v.Push(L); }
};

// The asset or component type argument of generic calls: a class table or a class name.
struct TypeArg {
  // Not null when it comes from `Get`, which throws instead; a null one is pushed as nil.
  const ClassInfo* cls = nullptr;
};

template <>
struct Stack<TypeArg> {
  static std::string Name() { return "type"; }
  static bool Is(lua_State* L, int i) { return ToClass(L, i) != nullptr; }
  static TypeArg Get(lua_State* L, int i) {
    const ClassInfo* cls = ToClass(L, i);
    if (!cls) {
      // A string that names no class gets its own message with the name in it, so a misspelt class
      // is not reported as a wrong argument type.
      if (lua_type(L, i) == LUA_TSTRING) BadArg(L, i, fmt::format("a class name (no class '{}')", lua_tostring(L, i)));
      BadArg(L, i, "a class table or class name");
    }
    return {cls};
  }
  static void Push(lua_State* L, TypeArg v) {
    if (v.cls) {
      // `classTable` is an integer registry reference, so scripts receive the class table itself.
      lua_rawgeti(L, LUA_REGISTRYINDEX, v.cls->classTable);
    } else {
      lua_pushnil(L);
    }
  }
};

// A type named by a class table or by any name, bound or not (component types).
struct TypeNameArg {
  std::string name;
};

template <>
struct Stack<TypeNameArg> {
  static std::string Name() { return "type"; }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING || ToClass(L, i); }
  static TypeNameArg Get(lua_State* L, int i) {
    // Strings are taken as they are, before any class lookup, so an unbound name passes and it is
    // up to the caller to make sense of it.
    if (lua_type(L, i) == LUA_TSTRING) return {lua_tostring(L, i)};
    if (const ClassInfo* cls = ToClass(L, i)) return {cls->name};
    BadArg(L, i, "a class table or type name");
  }
};

// An out argument: not read from Lua; its value follows the result, in declaration order.
template <class T>
struct Out {
  // Value-initialised, so an `Out<int>` reads 0 when the callee never writes to it.
  T value{};
};

}  // namespace engine::lua
