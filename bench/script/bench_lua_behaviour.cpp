// 10,000 LuaBehaviours with an update, one frame each, against a plain loop of lua_pcall calling
// the same 10,000 functions. The two run in turns of ten frames on the thread's CPU clock, so
// that a busy machine weighs on both alike; the ratio is of their totals.
#include <benchmark/benchmark.h>

#include "support/thread_clock.h"

#include <vector>

#include "engine/asset/asset.h"
#include "engine/loop/player_loop.h"
#include "engine/object/game_object.h"
#include "script/lua_behaviour.h"
#include "script/lua_dock.h"

namespace {

constexpr int kCount = 10000;
constexpr int kTurn = 10;
// Below the fixed step; the collection step once a second of game time is measured as it comes.
constexpr double kFrame = 0.01;
constexpr const char* kScript = "local n = 0\nfunction update() n = n + 1 end\nupdates[#updates + 1] = update";

// Each script also hands its update to the global list `updates`, so that the plain loop calls
// the very functions the behaviours call. Returns their references.
std::vector<int> MakeBehaviours(engine::AssetStore& store, lua_State* L) {
  lua_newtable(L);
  lua_setglobal(L, "updates");
  std::string text = kScript;
  auto* script = store.Create<LuaAsset>(
      "script", std::vector<engine::RecordAsset::Field>{{"bytes", std::vector<std::uint8_t>(text.begin(), text.end())}});
  for (int i = 0; i < kCount; ++i) {
    engine::GameObject* go = engine::GameObject::Create("b");
    go->SetActive(false);
    go->AddComponent<LuaBehaviour>()->luaScript = script;
    go->SetActive(true);
  }
  engine::PlayerLoop::Tick(kFrame);  // starts them
  std::vector<int> functions;
  lua_getglobal(L, "updates");
  for (lua_Integer i = 1; i <= static_cast<lua_Integer>(lua_rawlen(L, -1)); ++i) {
    lua_rawgeti(L, -1, i);
    functions.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
  }
  lua_pop(L, 1);
  return functions;
}

void FrameOf10kLuaBehavioursAgainstPlainPcalls(benchmark::State& state) {
  engine::PlayerLoop::Reset();
  LuaDock::Ins().Locate("bench");
  lua_State* L = LuaDock::Ins().Lua()->state();
  engine::AssetStore store;
  std::vector<int> functions = MakeBehaviours(store, L);
  if (functions.size() != static_cast<std::size_t>(kCount)) state.SkipWithError("the scripts did not run");
  double frames = 0, plain = 0;
  for (auto _ : state) {
    double start = ThreadSeconds();
    for (int k = 0; k < kTurn; ++k) engine::PlayerLoop::Tick(kFrame);
    double middle = ThreadSeconds();
    for (int k = 0; k < kTurn; ++k) {
      for (int f : functions) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, f);
        lua_pcall(L, 0, 0, 0);
      }
    }
    frames += middle - start;
    plain += ThreadSeconds() - middle;
  }
  double turns = static_cast<double>(state.iterations()) * kTurn;
  state.counters["frame_us"] = frames / turns * 1e6;
  state.counters["plain_us"] = plain / turns * 1e6;
  state.counters["ratio"] = frames / plain;
  state.SetLabel("goal: ratio at most 1.15");
  for (int f : functions) luaL_unref(L, LUA_REGISTRYINDEX, f);
  engine::PlayerLoop::Reset();
  LuaDock::Ins().Shutdown();
}

BENCHMARK(FrameOf10kLuaBehavioursAgainstPlainPcalls)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
