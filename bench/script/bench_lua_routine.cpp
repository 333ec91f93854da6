// 10,000 Lua routines that wait a frame, resumed by one frame, against a plain loop of
// lua_resume over 10,000 Lua coroutines running the same function.
#include <benchmark/benchmark.h>

#include "support/ratio_reporter.h"

#include <vector>

#include "engine/loop/behaviour.h"
#include "engine/loop/player_loop.h"
#include "engine/lua/script_host.h"
#include "engine/object/game_object.h"
#include "script/lua_dock.h"
#include "script/lua_routine.h"

namespace {

constexpr int kCount = 10000;
constexpr const char* kWaiter = "local n = 0\nreturn function() while true do n = n + 1 coroutine.yield() end end";

class Host : public engine::Behaviour {};

engine::lua::LuaRef Waiter(engine::ScriptHost& lua) { return lua.DoString(kWaiter).values.at(0); }

void BM_Resume10kLuaRoutines(benchmark::State& state) {
  engine::PlayerLoop::Reset();
  LuaDock::Ins().Locate("bench");
  engine::ScriptHost& lua = *LuaDock::Ins().Lua();
  Host* host = engine::GameObject::Create("host")->AddComponent<Host>();
  engine::lua::LuaRef waiter = Waiter(lua);
  for (int i = 0; i < kCount; ++i) host->StartCoroutine(RunLuaRoutine(waiter));
  // Below the fixed step, and the routines' wait is a frame: every tick resumes each once.
  for (auto _ : state) engine::PlayerLoop::Tick(0.001);
  engine::PlayerLoop::Reset();
  LuaDock::Ins().Shutdown();
}

void BM_Baseline10kLuaResumes(benchmark::State& state) {
  LuaDock::Ins().Locate("bench");
  engine::ScriptHost& lua = *LuaDock::Ins().Lua();
  lua_State* L = lua.state();
  engine::lua::LuaRef waiter = Waiter(lua);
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
  for (auto _ : state) {
    for (lua_State* thread : threads) {
      lua_resume(thread, L, 0);
      lua_settop(thread, 0);
    }
  }
  for (int anchor : anchors) luaL_unref(L, LUA_REGISTRYINDEX, anchor);
  LuaDock::Ins().Shutdown();
}

BENCHMARK(BM_Resume10kLuaRoutines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline10kLuaResumes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("resuming 10,000 Lua routines / 10,000 plain lua_resume", "BM_Resume10kLuaRoutines",
                      "BM_Baseline10kLuaResumes", "goal: at most 1.5");
  benchmark::Shutdown();
  return 0;
}
