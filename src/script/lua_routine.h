#pragma once
// Lua functions run as routines that wait and resume. The function runs as a Lua coroutine;
// what it yields says what to wait for:
//   coroutine.yield()            the next frame
//   coroutine.yield(0.5)         half a second of game time
//   coroutine.yield(function() return ready end)   until the function returns true
// An error ends the routine and is logged with its traceback.
#include "engine/loop/routine.h"
#include "engine/lua/lua_ref.h"

// Carries one routine across the binding layer as a typed value.
struct IEnumeratorHolder {
  engine::lua::LuaRef routine;  // the Lua function to run
};

engine::Routine RunLuaRoutine(engine::lua::LuaRef function);
