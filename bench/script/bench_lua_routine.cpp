// 10,000 Lua routines that wait a frame, resumed by one frame, against a plain loop of
// lua_resume over 10,000 Lua coroutines running the same function. The two run in turns of ten
// frames on the thread's CPU clock; the ratio is of their totals.
#include <benchmark/benchmark.h>

#include "support/thread_clock.h"

#include <vector>

#include "engine/loop/behaviour.h"
#include "engine/loop/player_loop.h"
#include "engine/lua/script_host.h"
#include "engine/object/game_object.h"
#include "script/lua_dock.h"
#include "script/lua_routine.h"

namespace {

constexpr int kCount = 10000;
constexpr int kTurn = 10;
constexpr const char* kWaiter = "local n = 0\nreturn function() while true do n = n + 1 coroutine.yield() end end";

class Host : public engine::Behaviour {};

void Resume10kLuaRoutinesAgainstPlainResumes(benchmark::State& state) {
  engine::PlayerLoop::Reset();
  LuaDock::Ins().Locate("bench");
  engine::ScriptHost& lua = *LuaDock::Ins().Lua();
  lua_State* L = lua.state();
  engine::lua::LuaRef waiter = lua.DoString(kWaiter).values.at(0);

  Host* host = engine::GameObject::Create("host")->AddComponent<Host>();
  for (int i = 0; i < kCount; ++i) host->StartCoroutine(RunLuaRoutine(waiter));

  std::vector<lua_State*> threads;
  std::vector<int> anchors;
  for (int i = 0; i < kCount; ++i) {
    lua_State* thread = lua_newthread(L);
    anchors.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
    waiter.Push(thread);
    lua_resume(thread, L, 0);  // up to the first wait, as a started routine
    lua_settop(thread, 0);
    threads.push_back(thread);
  }

  double routines = 0, plain = 0;
  for (auto _ : state) {
    double start = ThreadSeconds();
    // Below the fixed step, and the routines' wait is a frame: every tick resumes each once.
    for (int k = 0; k < kTurn; ++k) engine::PlayerLoop::Tick(0.001);
    double middle = ThreadSeconds();
    for (int k = 0; k < kTurn; ++k) {
      for (lua_State* thread : threads) {
        lua_resume(thread, L, 0);
        lua_settop(thread, 0);
      }
    }
    routines += middle - start;
    plain += ThreadSeconds() - middle;
  }
  double turns = static_cast<double>(state.iterations()) * kTurn;
  state.counters["routines_us"] = routines / turns * 1e6;
  state.counters["plain_us"] = plain / turns * 1e6;
  state.counters["ratio"] = routines / plain;
  state.SetLabel("goal: ratio at most 1.5");
  for (int anchor : anchors) luaL_unref(L, LUA_REGISTRYINDEX, anchor);
  engine::PlayerLoop::Reset();
  LuaDock::Ins().Shutdown();
}

BENCHMARK(Resume10kLuaRoutinesAgainstPlainResumes)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
