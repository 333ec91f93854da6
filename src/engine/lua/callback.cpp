#include "engine/lua/callback.h"

#include "engine/log/log.h"

namespace engine::lua {

int Traceback(lua_State* L) {
  const char* message = lua_tostring(L, 1);
  if (!message) message = luaL_typename(L, 1) ? lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1)) : "";
  luaL_traceback(L, L, message, 1);
  return 1;
}

void ReportCallError(lua_State* L, const char* what) {
  const char* text = lua_tostring(L, -1);
  std::string line = std::string(what) + " failed: " + (text ? text : "(no message)");
  Debug::LogError(line);
}

}  // namespace engine::lua
