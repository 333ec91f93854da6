#pragma once
// Value types (vectors, quaternion, colour, rectangle) are plain Lua tables with `x`, `y`, `z`,
// `w` (or `r`, `g`, `b`, `a`; `x`, `y`, `width`, `height`) fields and a metatable shared by all
// values of the type, which gives them their operators. They are copied at the boundary: a
// script changing a table it received changes nothing native.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/lua/stack.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine::lua {

// Runs the value-type prelude: the shared metatables and the classes engine.Vector2 ... Rect.
void OpenValueTypes(lua_State* L);

template <class T>
struct ValueLayout;

#define QUILL_VALUE_LAYOUT(T, N, REQUIRED, DEFAULT, ...)                                     \
  template <>                                                                                \
  struct ValueLayout<T> {                                                                    \
    static constexpr const char* name = "engine." #T;                                        \
    static constexpr int required = REQUIRED;                                                \
    static constexpr float fallback = DEFAULT; /* for fields after the required ones */      \
    static constexpr std::array<std::pair<const char*, float T::*>, N> fields{{__VA_ARGS__}}; \
  };
QUILL_VALUE_LAYOUT(Vector2, 2, 2, 0, {"x", &Vector2::x}, {"y", &Vector2::y})
QUILL_VALUE_LAYOUT(Vector3, 3, 2, 0, {"x", &Vector3::x}, {"y", &Vector3::y}, {"z", &Vector3::z})
QUILL_VALUE_LAYOUT(Vector4, 4, 2, 0, {"x", &Vector4::x}, {"y", &Vector4::y}, {"z", &Vector4::z}, {"w", &Vector4::w})
QUILL_VALUE_LAYOUT(Quaternion, 4, 4, 0, {"x", &Quaternion::x}, {"y", &Quaternion::y}, {"z", &Quaternion::z},
                   {"w", &Quaternion::w})
QUILL_VALUE_LAYOUT(Color, 4, 3, 1, {"r", &Color::r}, {"g", &Color::g}, {"b", &Color::b}, {"a", &Color::a})
QUILL_VALUE_LAYOUT(Rect, 4, 4, 0, {"x", &Rect::x}, {"y", &Rect::y}, {"width", &Rect::width}, {"height", &Rect::height})
#undef QUILL_VALUE_LAYOUT

// What scripts can use of a value type, for the API reference: its fields, its read-only
// properties, methods, static functions and constants, and the operators it has.
struct ValueTypeDoc {
  std::string name;
  std::vector<std::string> fields, getters, methods, statics, constants, operators;
};
std::vector<ValueTypeDoc> DescribeValueTypes(lua_State* L);

// Pushes the shared metatable of a value type (by its script name).
void PushValueMetatable(lua_State* L, const char* name);

template <class T>
struct Stack<T, std::void_t<decltype(ValueLayout<T>::fields)>> {
  using Layout = ValueLayout<T>;
  static std::string Name() { return Layout::name; }
  static bool Is(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TTABLE) return false;
    for (int k = 0; k < Layout::required; ++k)
      if (RawField(L, i, Layout::fields[k].first) != LUA_TNUMBER) return false;
    return true;
  }
  static T Get(lua_State* L, int i) {
    if (!Is(L, i)) BadArg(L, i, Name());
    int table = lua_absindex(L, i);
    T value{};
    int k = 0;
    for (const auto& [field, member] : Layout::fields) {
      lua_pushstring(L, field);
      bool present = lua_rawget(L, table) == LUA_TNUMBER;
      value.*member = present ? static_cast<float>(lua_tonumber(L, -1)) : (k < Layout::required ? 0 : Layout::fallback);
      lua_pop(L, 1);
      ++k;
    }
    return value;
  }
  static void Push(lua_State* L, const T& v) {
    lua_createtable(L, 0, static_cast<int>(Layout::fields.size()));
    for (const auto& [field, member] : Layout::fields) {
      lua_pushnumber(L, v.*member);
      lua_setfield(L, -2, field);  // a fresh table without a metatable yet: no metamethod runs
    }
    PushValueMetatable(L, Layout::name);
    lua_setmetatable(L, -2);
  }

 private:
  static int RawField(lua_State* L, int i, const char* field) {
    int table = lua_absindex(L, i);
    lua_pushstring(L, field);
    int type = lua_rawget(L, table);
    lua_pop(L, 1);
    return type;
  }
};

}  // namespace engine::lua
