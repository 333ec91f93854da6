#include "engine/lua/watchdog.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace engine::lua {
namespace {

// Often enough to stop within a few milliseconds of the limit, rare enough to cost nothing.
constexpr int kInstructionsPerCheck = 10000;

double g_limit = 0;
int g_depth = 0;
// When the outermost call started, as the first check in it saw the clock; 0 until then. The
// clock is read by the hook, never by the call itself, since host-to-Lua calls run by the
// ten thousand each frame and most end long before the first check.
double g_started = 0;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Check(lua_State* L, lua_Debug*) {
  if (g_depth == 0 || g_limit <= 0) return;
  if (g_started == 0) {
    g_started = Now();
    return;
  }
  if (Now() - g_started < g_limit) return;
  std::string where = "?";
  lua_Debug ar;
  if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "Sl", &ar))
    where = std::string(ar.short_src) + ":" + std::to_string(ar.currentline);
  // A script that catches the error gets a whole limit again before the next one.
  g_started = Now();
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", g_limit);
  lua_pushfstring(L, "%s: stopped by the watchdog after running %s seconds", where.c_str(), seconds);
  lua_error(L);
}

}  // namespace

void Watchdog::SetLimit(double seconds) { g_limit = seconds > 0 ? seconds : 0; }
double Watchdog::limit() { return g_limit; }

void Watchdog::Watch(lua_State* L) {
  if (g_limit > 0) lua_sethook(L, Check, LUA_MASKCOUNT, kInstructionsPerCheck);
}

Watchdog::Call::Call() {
  if (g_depth++ == 0) g_started = 0;
}

Watchdog::Call::~Call() { --g_depth; }

}  // namespace engine::lua
