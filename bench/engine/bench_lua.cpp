// Bound calls from Lua against a binding written by hand in the usual style (a metatable whose
// __index is a table of lua_CFunctions, self checked with luaL_checkudata), and a bound host
// method against a raw lua_CFunction doing the same work, and the cost of pushing and testing a
// destroyed object. Ratios are printed as counters; times are the thread's CPU time, so that
// other work on the machine weighs less.
#include <benchmark/benchmark.h>

#include "support/thread_clock.h"

#include <algorithm>
#include <vector>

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

// The same counter three ways: by hand, bound with methods only, bound with a property too.
struct Counter {
  lua_Integer value = 0;
  void Add(lua_Integer k) { value += k; }
};
struct PlainCounter : Counter {};
struct RichCounter : Counter {};

constexpr const char* kHandName = "bench.HandCounter";

int HandNew(lua_State* L) {
  *static_cast<Counter**>(lua_newuserdata(L, sizeof(Counter*))) = new Counter();
  luaL_setmetatable(L, kHandName);
  return 1;
}
int HandAdd(lua_State* L) {
  Counter* self = *static_cast<Counter**>(luaL_checkudata(L, 1, kHandName));
  self->Add(luaL_checkinteger(L, 2));
  return 0;
}
int HandValue(lua_State* L) {
  Counter* self = *static_cast<Counter**>(luaL_checkudata(L, 1, kHandName));
  lua_pushinteger(L, self->value);
  return 1;
}
int HandGc(lua_State* L) {
  delete *static_cast<Counter**>(luaL_checkudata(L, 1, kHandName));  // null for pushed stand-ins
  return 0;
}

void BindHandCounter(lua_State* L) {
  luaL_newmetatable(L, kHandName);
  const luaL_Reg methods[] = {{"Add", HandAdd}, {"GetValue", HandValue}, {nullptr, nullptr}};
  luaL_newlib(L, methods);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, HandGc);
  lua_setfield(L, -2, "__gc");
  lua_pop(L, 1);
  lua_register(L, "newHandCounter", HandNew);
}

// Many distinct host objects, pushed by index: ours through the proxy cache, the hand-written
// binding's as a fresh userdata each time.
constexpr int kDistinct = 10000;
std::vector<GameObject*>& Distinct() {
  static std::vector<GameObject*> objects;
  return objects;
}
int PushDistinct(lua_State* L) {
  GameObject* go = Distinct()[static_cast<std::size_t>(lua_tointeger(L, 1))];
  return Trampoline(L, [&] {
    PushObject(L, go);
    return 1;
  });
}
int HandPushDistinct(lua_State* L) {
  *static_cast<Counter**>(lua_newuserdata(L, sizeof(Counter*))) = nullptr;
  luaL_setmetatable(L, kHandName);
  return 1;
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
    BindHandCounter(host.state());
    lua_register(host.state(), "pushDistinct", PushDistinct);
    lua_register(host.state(), "handPushDistinct", HandPushDistinct);
    for (int i = 0; i < kDistinct; ++i) Distinct().push_back(GameObject::Create("distinct"));
    ClassBuilder<PlainCounter>(host, "bench.PlainCounter").Constructor<>().Method("Add", &PlainCounter::Add);
    ClassBuilder<RichCounter>(host, "bench.RichCounter")
        .Constructor<>()
        .Method("Add", &RichCounter::Add)
        .Property("value", [](const RichCounter& c) { return c.value; });
    GameObject::Create("bench");
    host.DoString("go = engine.GameObject.Find('bench'); dead = engine.GameObject.New('dead'); engine.Object.DestroyImmediate(dead)");
    host.DoString("hand = newHandCounter(); plain = bench.PlainCounter.New(); rich = bench.RichCounter.New()");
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
  double start = ThreadSeconds();
  run(200000);
  return ThreadSeconds() - start;
}

// The two run in turns; each side's fastest turn stands for it, as the one least disturbed.
// `fresh` collects all garbage before each turn (untimed), so that no proxy survives one.
void Measure(benchmark::State& state, const char* bound, const char* baseline, bool fresh = false) {
  double b = 1e9, r = 1e9;
  for (auto _ : state) {
    if (fresh) TheWorld().host.FullGc();
    b = std::min(b, Seconds(bound));
    if (fresh) TheWorld().host.FullGc();
    r = std::min(r, Seconds(baseline));
  }
  state.counters["bound_ns"] = b / 200000 * 1e9;
  state.counters["baseline_ns"] = r / 200000 * 1e9;
  state.counters["ratio"] = b / r;
}

// Goals: a method call at most 0.7 of the hand-written one, a property read at most 0.8 of the
// hand-written getter.
void MethodWithoutPropertiesAgainstHandWritten(benchmark::State& state) {
  Measure(state, "local c = plain for i = 1, n do c:Add(1) end", "local c = hand for i = 1, n do c:Add(1) end");
}
void MethodBesidePropertiesAgainstHandWritten(benchmark::State& state) {
  Measure(state, "local c = rich for i = 1, n do c:Add(1) end", "local c = hand for i = 1, n do c:Add(1) end");
}
void PropertyReadAgainstHandWrittenGetter(benchmark::State& state) {
  Measure(state, "local c = rich for i = 1, n do local v = c.value end",
          "local c = hand for i = 1, n do local v = c:GetValue() end");
}
// Both kinds of read by turns on one object.
void MethodAndPropertyByTurnsAgainstHandWritten(benchmark::State& state) {
  Measure(state, "local c = rich for i = 1, n, 2 do c:Add(1) local v = c.value end",
          "local c = hand for i = 1, n, 2 do c:Add(1) local v = c:GetValue() end");
}
// Proxies made for objects that had none; every object once per 10,000 of the n pushes.
void PushDistinctObjects(benchmark::State& state) {
  Measure(state, "local f = pushDistinct for i = 0, n - 1 do local g = f(i % 10000) end",
          "local f = handPushDistinct for i = 0, n - 1 do local g = f(i % 10000) end", true);
}
// The memory a proxy takes while it lives: pushed only, or also used for method calls (which
// gives it a metatable of its own), against the hand-written binding's userdata.
void ProxyMemory(benchmark::State& state) {
  lua_State* L = TheWorld().host.state();
  // Finalized userdata are freed by the collection after the one that finalizes them.
  auto bytes = [&] {
    TheWorld().host.FullGc();
    TheWorld().host.FullGc();
    return lua_gc(L, LUA_GCCOUNT, 0) * 1024.0 + lua_gc(L, LUA_GCCOUNTB, 0);
  };
  LuaRef keep = TheWorld().host.DoString("return function(f) kept = {} for i = 0, 9999 do kept[i + 1] = f(i) end end").values.at(0);
  auto bytesPerProxy = [&](const char* make) {
    LuaRef f = TheWorld().host.DoString(std::string("return function(i) ") + make + " end").values.at(0);
    Callback<void(LuaRef)> run(keep);
    TheWorld().host.DoString("kept = nil");
    double before = bytes();
    run(f);
    double after = bytes();
    TheWorld().host.DoString("kept = nil");
    return (after - before) / kDistinct;
  };
  double pushed = 0, used = 0, hand = 0;
  for (auto _ : state) {
    pushed = bytesPerProxy("return pushDistinct(i)");
    used = bytesPerProxy("local g = pushDistinct(i) for k = 1, 10 do g:SetActive(true) end return g");
    hand = bytesPerProxy("return handPushDistinct(i)");
  }
  state.counters["pushed_bytes"] = pushed;
  state.counters["used_bytes"] = used;
  state.counters["baseline_bytes"] = hand;
  state.counters["ratio"] = used / hand;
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

BENCHMARK(MethodWithoutPropertiesAgainstHandWritten)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(MethodBesidePropertiesAgainstHandWritten)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(PropertyReadAgainstHandWrittenGetter)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(MethodAndPropertyByTurnsAgainstHandWritten)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(PushDistinctObjects)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(ProxyMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BoundMethodAgainstRawFunction)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BoundMethodAgainstRawMethodLookup)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(PushLiveObject)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckDestroyedObject)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(CallOnDestroyedObjectRaises)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
