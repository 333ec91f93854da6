#include "script/lua_routine.h"

#include <functional>

#include "engine/log/log.h"
#include "engine/lua/callback.h"
#include "engine/lua/watchdog.h"

namespace {

enum class WaitFor { NextFrame, Seconds, Condition, Stop };

struct Yielded {
  WaitFor kind = WaitFor::NextFrame;
  double seconds = 0;
  std::function<bool()> condition;
};

// What the coroutine's yield asked for; the values are on top of `thread`.
Yielded ReadYield(lua_State* thread, int count) {
  Yielded y;
  if (count == 0 || lua_isnil(thread, -count)) return y;
  int at = -count;
  if (lua_type(thread, at) == LUA_TNUMBER) {
    y.kind = WaitFor::Seconds;
    y.seconds = lua_tonumber(thread, at);
  } else if (lua_type(thread, at) == LUA_TFUNCTION) {
    y.kind = WaitFor::Condition;
    // The reference lives in the main state: the coroutine stays suspended while it runs.
    y.condition = engine::lua::Callback<bool()>(engine::lua::LuaRef::At(thread, at));
  } else {
    engine::Debug::LogError(std::string("Lua routine yielded a ") + luaL_typename(thread, at) +
                            "; it waits for nil, a number of seconds or a function");
    y.kind = WaitFor::Stop;
  }
  return y;
}

}  // namespace

engine::Routine RunLuaRoutine(engine::lua::LuaRef function) {
  lua_State* L = function.state();
  if (!L || function.type() != LUA_TFUNCTION) co_return;
  lua_State* thread = lua_newthread(L);
  engine::lua::LuaRef keep = engine::lua::LuaRef::At(L, -1);  // the thread lives while we run it
  lua_pop(L, 1);
  function.Push(thread);
  for (;;) {
    if (!keep.valid()) co_return;  // the environment closed under us
    int status = LUA_OK;
    {
      engine::lua::Watchdog::Call call;
      status = lua_resume(thread, L, 0);
    }
    if (status == LUA_OK) co_return;
    if (status != LUA_YIELD) {
      luaL_traceback(L, thread, engine::lua::ErrorValueText(thread, -1).c_str(), 0);
      engine::Debug::LogError(std::string("Lua routine failed: ") + lua_tostring(L, -1));
      lua_pop(L, 1);
      co_return;
    }
    int yielded = lua_gettop(thread);
    if (yielded == 0) {
      // The usual wait, a frame, kept short: thousands of routines take it every frame.
      engine::NextFrame wait;
      co_await wait;
      continue;
    }
    Yielded y = ReadYield(thread, yielded);
    lua_settop(thread, 0);
    if (y.kind == WaitFor::Stop) co_return;
    // Named awaiters: g++ 12 mishandles temporaries with destructors inside co_await.
    if (y.kind == WaitFor::NextFrame) {
      engine::NextFrame wait;
      co_await wait;
    } else if (y.kind == WaitFor::Seconds) {
      auto wait = engine::WaitForSeconds(y.seconds);
      co_await wait;
    } else {
      auto wait = engine::WaitUntil(std::move(y.condition));
      co_await wait;
    }
  }
}
