#include "engine/lua/watchdog.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace engine::lua {
namespace {

// Often enough to stop within a few milliseconds of the limit, rare enough to cost nothing.
constexpr int kInstructionsPerCheck = 10000;

double g_limit = 0;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void Watchdog::Check(lua_State* L, lua_Debug*) {
  if (depth_ == 0 || g_limit <= 0) return;
  if (started_ == 0) {
    started_ = Now();
    return;
  }
  if (Now() - started_ < g_limit) return;
  std::string where = "?";
  lua_Debug ar;
  if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "Sl", &ar))
    where = std::string(ar.short_src) + ":" + std::to_string(ar.currentline);
  // A script that catches the error gets a whole limit again before the next one.
  started_ = Now();
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", g_limit);
  lua_pushfstring(L, "%s: stopped by the watchdog after running %s seconds", where.c_str(), seconds);
  lua_error(L);
}

void Watchdog::SetLimit(double seconds) { g_limit = seconds > 0 ? seconds : 0; }
double Watchdog::limit() { return g_limit; }

void Watchdog::Watch(lua_State* L) {
  if (g_limit > 0) lua_sethook(L, Check, LUA_MASKCOUNT, kInstructionsPerCheck);
}

}  // namespace engine::lua
