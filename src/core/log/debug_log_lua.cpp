// Quill.DebugLog as scripts see it. The arguments follow the format, as many as the line needs,
// or come as one sequence; each is written as Lua writes it (nil and tables by their type name).
#include "core/log/debug_log.h"
#include "engine/lua/bind.h"

namespace {

using engine::lua::LuaRef;
using Writer = void (*)(std::string_view, const std::vector<std::string>&);

std::string Text(const LuaRef& value) {
  lua_State* L = value.state();
  if (!L) return "nil";
  value.Push(L);
  std::string text;
  switch (lua_type(L, -1)) {
    case LUA_TSTRING:
    case LUA_TNUMBER: text = engine::lua::Stack<std::string>::Get(L, -1); break;
    case LUA_TBOOLEAN: text = lua_toboolean(L, -1) ? "true" : "false"; break;
    default: text = lua_typename(L, lua_type(L, -1)); break;
  }
  lua_pop(L, 1);
  return text;
}

// Up to eight arguments; the list ends after the last one given.
auto Spread(Writer write) {
  return [write](std::string format, std::optional<LuaRef> a0, std::optional<LuaRef> a1, std::optional<LuaRef> a2,
                 std::optional<LuaRef> a3, std::optional<LuaRef> a4, std::optional<LuaRef> a5, std::optional<LuaRef> a6,
                 std::optional<LuaRef> a7) {
    std::vector<std::string> arguments;
    std::size_t given = 0;
    for (const auto* a : {&a0, &a1, &a2, &a3, &a4, &a5, &a6, &a7}) {
      arguments.push_back(*a ? Text(**a) : "nil");
      if (*a && **a) given = arguments.size();
    }
    arguments.resize(given);
    write(format, arguments);
  };
}
auto Listed(Writer write) {
  return [write](std::string format, std::vector<std::string> arguments) { write(format, arguments); };
}

const engine::lua::Registration<Quill::DebugLog> debugLog("Quill.DebugLog", [](engine::lua::ClassBuilder<Quill::DebugLog>& cls) {
  cls.Static("Info", Listed(&Quill::DebugLog::Info))
      .Static("Info", Spread(&Quill::DebugLog::Info))
      .Static("Warn", Listed(&Quill::DebugLog::Warn))
      .Static("Warn", Spread(&Quill::DebugLog::Warn))
      .Static("Error", Listed(&Quill::DebugLog::Error))
      .Static("Error", Spread(&Quill::DebugLog::Error))
      .Static("LogColor", [](engine::Color color, std::string message) { Quill::DebugLog::LogColor(color, message); });
});

}  // namespace
