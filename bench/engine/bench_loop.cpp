// The frame's cost for many behaviours and routines, against the plain calls it wraps.
#include <benchmark/benchmark.h>

#include "support/ratio_reporter.h"

#include <vector>

#include "engine/loop/player_loop.h"
#include "engine/loop/routine.h"
#include "engine/loop/behaviour.h"
#include "engine/object/game_object.h"

namespace {

// Two pairs of benchmarks put a price on the player loop's own bookkeeping. In each pair one side
// goes through PlayerLoop::Tick and the other does the same small increment by direct calls, so
// the ratio shows what the loop adds. The loop is global state, so the benchmarks that use it
// reset it before filling it and again when they finish.
constexpr int kCount = 10000;

class Mover : public engine::Behaviour {
 public:
  float x = 0;
  void Update() override { x += 1; }
};

// Both sides of the first pair get their objects here, so they run the same Update on objects
// created in the same way.
std::vector<Mover*> MakeMovers() {
  engine::PlayerLoop::Reset();
  std::vector<Mover*> movers;
  for (int i = 0; i < kCount; ++i) movers.push_back(engine::GameObject::Create("m")->AddComponent<Mover>());
  engine::PlayerLoop::Tick(0.001);  // starts them, and learns who has no late or fixed update
  return movers;
}

void BM_Frame10kBehaviours(benchmark::State& state) {
  auto movers = MakeMovers();
  for (auto _ : state) engine::PlayerLoop::Tick(0.001);  // below the fixed step: no physics
  benchmark::DoNotOptimize(movers.front()->x);
  engine::PlayerLoop::Reset();
}

void BM_Baseline10kVirtualUpdates(benchmark::State& state) {
  auto movers = MakeMovers();
  // Held as base pointers, so each call below is written as a virtual call, like one made by a
  // loop that knows only Behaviour.
  std::vector<engine::Behaviour*> plain(movers.begin(), movers.end());
  for (auto _ : state)
    for (engine::Behaviour* b : plain) b->Update();
  benchmark::DoNotOptimize(movers.front()->x);
  engine::PlayerLoop::Reset();
}

class Host : public engine::Behaviour {};

// Shared by the routines and by the plain calls and not reset between them; only the work of
// incrementing matters, not the total.
int gResumes = 0;

// The routine has no end, so the same 10,000 serve every iteration, and each resumption does one
// increment before it suspends again.
engine::Routine Waiter() {
  for (;;) {
    ++gResumes;
    co_await engine::NextFrame{};
  }
}

void BM_Resume10kRoutines(benchmark::State& state) {
  engine::PlayerLoop::Reset();
  Host* host = engine::GameObject::Create("host")->AddComponent<Host>();
  for (int i = 0; i < kCount; ++i) host->StartCoroutine(Waiter());
  for (auto _ : state) engine::PlayerLoop::Tick(0.001);
  benchmark::DoNotOptimize(gResumes);
  engine::PlayerLoop::Reset();
}

// Kept out of line and called through a table of pointers, so the baseline pays for a real call
// per step instead of collapsing into one addition.
__attribute__((noinline)) void Step(int& counter) { ++counter; }

void BM_Baseline10kFunctionCalls(benchmark::State& state) {
  std::vector<void (*)(int&)> calls(kCount, &Step);
  for (auto _ : state)
    for (auto* f : calls) f(gResumes);
  benchmark::DoNotOptimize(gResumes);
}

BENCHMARK(BM_Frame10kBehaviours);
BENCHMARK(BM_Baseline10kVirtualUpdates);
BENCHMARK(BM_Resume10kRoutines);
BENCHMARK(BM_Baseline10kFunctionCalls);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("frame of 10,000 behaviours / plain virtual Update calls", "BM_Frame10kBehaviours",
                      "BM_Baseline10kVirtualUpdates", "goal: at most 1.5");
  reporter.PrintRatio("resuming 10,000 routines / 10,000 plain function calls", "BM_Resume10kRoutines",
                      "BM_Baseline10kFunctionCalls");
  benchmark::Shutdown();
  return 0;
}
