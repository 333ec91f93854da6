/*
 * Turns Lua error values into text, supplies the message handler for protected calls and logs
 * their failures. Traceback runs while the failing call's stack still exists; ReportCallError
 * later logs the string it left on top.
 */
#include "engine/lua/callback.h"

#include "engine/log/log.h"

namespace engine::lua {

namespace {

// Runs under lua_pcall, because luaL_tolstring raises when __tostring fails or gives no string.
int CallToString(lua_State* L) {
  luaL_tolstring(L, 1, nullptr);
  return 1;
}

}  // namespace

std::string ErrorValueText(lua_State* L, int index) {
  // Made absolute because the pushes below would shift a negative index.
  index = lua_absindex(L, index);
  if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) return lua_tostring(L, index);
  if (luaL_getmetafield(L, index, "__tostring") != LUA_TNIL) {
    lua_pop(L, 1);
    // A failing __tostring must not replace the error being reported.
    lua_pushcfunction(L, CallToString);
    lua_pushvalue(L, index);
    if (lua_pcall(L, 1, 1, 0) == LUA_OK && lua_type(L, -1) == LUA_TSTRING) {
      std::string text = lua_tostring(L, -1);
      lua_pop(L, 1);
      return text;
    }
    lua_pop(L, 1);
  }
  return std::string("(error object is a ") + luaL_typename(L, index) + " value)";
}

int Traceback(lua_State* L) {
  std::string message = ErrorValueText(L, 1);
  // Level 1 leaves this handler's own frame out of the trace.
  luaL_traceback(L, L, message.c_str(), 1);
  return 1;
}

int CallBatch::FirstHandler(std::uint32_t host, lua_State* L) {
  if (handler_ != 0 || !open_ || Watchdog::inCall()) return 0;
  lua_pushcfunction(L, Traceback);
  handler_ = lua_gettop(L);
  anchor_ = {L, LUA_NOREF, host};
  return handler_;
}

void ReportCallError(lua_State* L, const char* what) {
  const char* text = lua_tostring(L, -1);
  std::string line = std::string(what) + " failed: " + (text ? text : "(no message)");
  Debug::LogError(line);
}

}  // namespace engine::lua
