#include "script/lua_routine.h"

#include <cstdint>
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

// A routine's Lua thread; it lives in the routine's frame.
struct ThreadTurn {
  lua_State* thread = nullptr;
  lua_State* from = nullptr;
  engine::lua::LuaRef keep;  // the thread lives while we run it

  // Resumes the thread; false, without touching it, once its environment has closed. How it
  // stopped is the thread's status.
  bool Resume() noexcept {
    if (!keep.valid()) return false;
    engine::lua::Watchdog::Call call;
    lua_resume(thread, from, 0);
    return true;
  }
  // A frame of the usual wait, taken by the loop, which reads nothing of the routine but the
  // host's number and the thread: the thread goes on, and waits another frame when it again
  // yields nothing. A closed host has freed the thread, so its number is read first.
  static bool NextFrame(void* host, void* thread) noexcept {
    if (!engine::lua::LuaRef::HostIsOpen(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(host))))
      return false;
    auto* L = static_cast<lua_State*>(thread);
    engine::lua::Watchdog::Call call;
    return lua_resume(L, nullptr, 0) == LUA_YIELD && lua_gettop(L) == 0;
  }
  engine::WaitFrameSteps Frames() {
    return {&engine::EachTurn<&NextFrame>, reinterpret_cast<void*>(static_cast<std::uintptr_t>(keep.host())), thread};
  }
};

}  // namespace

engine::Routine RunLuaRoutine(engine::lua::LuaRef function) {
  lua_State* L = function.state();
  if (!L || function.type() != LUA_TFUNCTION) co_return;
  ThreadTurn turn;
  turn.thread = lua_newthread(L);
  turn.from = L;
  turn.keep = engine::lua::LuaRef::At(L, -1);
  lua_pop(L, 1);
  function.Push(turn.thread);
  lua_State* thread = turn.thread;
  for (;;) {
    if (!turn.Resume()) co_return;  // the environment closed under us
    // The usual wait, a frame, is left to the loop, which resumes the thread in its turn
    // frame after frame; thousands of routines take it every frame.
    while (lua_status(thread) == LUA_YIELD && lua_gettop(thread) == 0) {
      engine::WaitFrameSteps wait = turn.Frames();
      co_await wait;
      if (!turn.keep.valid()) co_return;
    }
    int status = lua_status(thread);
    if (status == LUA_OK) co_return;
    if (status != LUA_YIELD) {
      luaL_traceback(L, thread, engine::lua::ErrorValueText(thread, -1).c_str(), 0);
      engine::Debug::LogError(std::string("Lua routine failed: ") + lua_tostring(L, -1));
      lua_pop(L, 1);
      co_return;
    }
    Yielded y = ReadYield(thread, lua_gettop(thread));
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
