// A bound host method called from Lua against a raw lua_CFunction doing the same work, and the
// cost of pushing and testing a destroyed object. Ratios are printed as counters.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/log/log.h"
#include "engine/loop/player_loop.h"
#include "engine/lua/bind.h"
#include "engine/object/game_object.h"

namespace {

using namespace engine;
using namespace engine::lua;

// The baseline: checks self, resolves the handle and calls, as the binding does, with
// nothing else.
int RawSetActive(lua_State* L) {
  Object* object = ToObject(L, 1);
  auto* go = dynamic_cast<GameObject*>(object);
  if (go) go->SetActive(lua_toboolean(L, 2));
  return 0;
}

int RawIsNull(lua_State* L) {
  lua_pushboolean(L, lua_isnoneornil(L, 1));
  return 1;
}

int BoundIsNull(lua_State* L) {
  lua_pushboolean(L, IsNull(L, 1));
  return 1;
}

struct World {
  World() {
    Debug::SetEcho(false);
    PlayerLoop::Reset();
    BindClasses(host);
    lua_register(host.state(), "rawSetActive", RawSetActive);
    lua_register(host.state(), "rawIsNull", RawIsNull);
    lua_register(host.state(), "isNull", BoundIsNull);
    GameObject::Create("bench");
    host.DoString("go = engine.GameObject.Find('bench'); dead = engine.GameObject.New('dead'); engine.Object.DestroyImmediate(dead)");
  }
  ScriptHost host;
};

World& TheWorld() {
  static World world;
  return world;
}

double Seconds(const char* chunk) {
  LuaRef fn = TheWorld().host.DoString(std::string("return function(n) ") + chunk + " end").values.at(0);
  Callback<void(int)> run(fn);
  auto start = std::chrono::steady_clock::now();
  run(200000);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Measure(benchmark::State& state, const char* bound, const char* baseline) {
  double b = 0, r = 0;
  for (auto _ : state) {
    b += Seconds(bound);
    r += Seconds(baseline);
  }
  state.counters["bound_ns"] = b / state.iterations() / 200000 * 1e9;
  state.counters["baseline_ns"] = r / state.iterations() / 200000 * 1e9;
  state.counters["ratio"] = b / r;
}

void BoundMethodAgainstRawFunction(benchmark::State& state) {
  Measure(state, "local go = go for i = 1, n do go:SetActive(true) end",
          "local go, f = go, rawSetActive for i = 1, n do f(go, true) end");
}
void BoundMethodAgainstRawMethodLookup(benchmark::State& state) {
  // The same call with the method looked up through the class the same way as the raw one.
  Measure(state, "local go = go for i = 1, n do go:SetActive(true) end",
          "local go, f = go, rawSetActive for i = 1, n do local m = go.SetActive f(go, true) end");
}
void PushLiveObject(benchmark::State& state) {
  Measure(state, "local go = go for i = 1, n do local t = go.transform end",
          "local go, f = go, rawIsNull for i = 1, n do local t = f(go) end");
}
void CheckDestroyedObject(benchmark::State& state) {
  Measure(state, "local d, f = dead, isNull for i = 1, n do local x = f(d) end",
          "local d, f = dead, rawIsNull for i = 1, n do local x = f(d) end");
}
void CallOnDestroyedObjectRaises(benchmark::State& state) {
  Measure(state, "local d = dead for i = 1, n do pcall(d.SetActive, d, true) end",
          "local d, f = dead, rawSetActive for i = 1, n do pcall(f, d, true) end");
}

BENCHMARK(BoundMethodAgainstRawFunction)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BoundMethodAgainstRawMethodLookup)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(PushLiveObject)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckDestroyedObject)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(CallOnDestroyedObjectRaises)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
