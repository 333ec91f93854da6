// The per-frame cost of 1000 running tweens of a float, against the same 1000 setter calls
// with the same ease made by hand in a loop. The frame's own cost (an empty tick) is measured
// too and taken off before the ratio is printed.
#include <benchmark/benchmark.h>

#include "support/ratio_reporter.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/loop/player_loop.h"

namespace {

constexpr int kTweens = 1000;
constexpr double kFrame = 1.0 / 60;

void BM_EmptyTick(benchmark::State& state) {
  engine::PlayerLoop::Reset();
  for (auto _ : state) engine::PlayerLoop::Tick(kFrame);
}

void BM_Tweens1000(benchmark::State& state) {
  engine::PlayerLoop::Reset();
  std::vector<float> values(kTweens);
  for (float& v : values)
    engine::Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1e9f);  // never ends
  for (auto _ : state) engine::PlayerLoop::Tick(kFrame);
  benchmark::DoNotOptimize(values.data());
  engine::Tweens::KillAll();
  engine::PlayerLoop::Tick(kFrame);
}

void BM_HandLoop1000(benchmark::State& state) {
  std::vector<float> values(kTweens);
  std::vector<std::function<void(float)>> setters;
  for (float& v : values) setters.emplace_back([&v](float x) { v = x; });
  double elapsed = 0;
  for (auto _ : state) {
    elapsed += kFrame;
    float t = static_cast<float>(elapsed / 1e9);
    for (auto& set : setters) set(0 + (1 - 0) * engine::ApplyEase(engine::Ease::OutQuad, t));
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_EmptyTick);
BENCHMARK(BM_Tweens1000);
BENCHMARK(BM_HandLoop1000);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double loop = reporter.Seconds("BM_HandLoop1000");
  if (loop > 0)
    std::printf("%d tweens per frame: %.2fx the hand-written loop (frame overhead taken off)\n", kTweens,
                (reporter.Seconds("BM_Tweens1000") - reporter.Seconds("BM_EmptyTick")) / loop);
  benchmark::Shutdown();
  return 0;
}
