// 10,000 LuaBehaviours with an update, one frame each, against a plain loop of lua_pcall calling
// the same 10,000 functions.
#include <benchmark/benchmark.h>

#include "support/ratio_reporter.h"

#include <vector>

#include "engine/asset/asset.h"
#include "engine/loop/player_loop.h"
#include "engine/object/game_object.h"
#include "script/lua_behaviour.h"
#include "script/lua_dock.h"

namespace {

constexpr int kCount = 10000;
constexpr const char* kScript = "local n = 0\nfunction update() n = n + 1 end";

void MakeBehaviours(engine::AssetStore& store) {
  engine::PlayerLoop::Reset();
  LuaDock::Ins().Locate("bench");
  std::string text = kScript;
  auto* script = store.Create<LuaAsset>(
      "script", std::vector<engine::RecordAsset::Field>{{"bytes", std::vector<std::uint8_t>(text.begin(), text.end())}});
  for (int i = 0; i < kCount; ++i) {
    engine::GameObject* go = engine::GameObject::Create("b");
    go->SetActive(false);
    go->AddComponent<LuaBehaviour>()->luaScript = script;
    go->SetActive(true);
  }
  engine::PlayerLoop::Tick(0.001);  // starts them
}

void BM_Frame10kLuaBehaviours(benchmark::State& state) {
  engine::AssetStore store;
  MakeBehaviours(store);
  // Below the fixed step, and the collection step once a second is measured as it comes.
  for (auto _ : state) engine::PlayerLoop::Tick(0.001);
  engine::PlayerLoop::Reset();
  LuaDock::Ins().Shutdown();
}

void BM_Baseline10kPcalls(benchmark::State& state) {
  LuaDock::Ins().Locate("bench");
  lua_State* L = LuaDock::Ins().Lua()->state();
  std::vector<int> functions;
  for (int i = 0; i < kCount; ++i) {
    luaL_loadstring(L, "local n = 0\nreturn function() n = n + 1 end");
    lua_call(L, 0, 1);
    functions.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
  }
  for (auto _ : state) {
    for (int f : functions) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, f);
      lua_pcall(L, 0, 0, 0);
    }
  }
  for (int f : functions) luaL_unref(L, LUA_REGISTRYINDEX, f);
  LuaDock::Ins().Shutdown();
}

BENCHMARK(BM_Frame10kLuaBehaviours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline10kPcalls)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("frame of 10,000 LuaBehaviours / 10,000 plain lua_pcall", "BM_Frame10kLuaBehaviours",
                      "BM_Baseline10kPcalls", "goal: at most 1.15");
  benchmark::Shutdown();
  return 0;
}
