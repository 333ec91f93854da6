// The per-frame cost of 10,000 running glide tweens (local positions of as many objects,
// linear), against a plain loop writing the same positions to the same transforms. The frame's
// own cost (a tick with the objects but no tween) is taken off before the ratio is printed.
#include <benchmark/benchmark.h>

#include "support/ratio_reporter.h"

#include <cstdio>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/loop/player_loop.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "platform/shortcuts/extention_tessel.h"

namespace {

constexpr int kTweens = 10000;
constexpr double kFrame = 1.0 / 60;
constexpr float kLong = 1e9f;  // never ends during the run

std::vector<engine::Transform*> MakeObjects() {
  engine::PlayerLoop::Reset();
  std::vector<engine::Transform*> transforms;
  for (int i = 0; i < kTweens; ++i) transforms.push_back(engine::GameObject::Create("glider")->transform());
  return transforms;
}

void BM_TickWithObjects(benchmark::State& state) {
  MakeObjects();
  for (auto _ : state) engine::PlayerLoop::Tick(kFrame);
  engine::PlayerLoop::Reset();
}

void BM_GlideTweens(benchmark::State& state) {
  for (engine::Transform* t : MakeObjects()) ExtentionTessel::SetGlidePos(*t, 1, 2, 3, kLong);
  for (auto _ : state) engine::PlayerLoop::Tick(kFrame);
  if (engine::Tweens::activeCount() != kTweens) state.SkipWithError("tweens ended during the run");
  engine::PlayerLoop::Reset();
}

void BM_PlainLoop(benchmark::State& state) {
  std::vector<engine::Transform*> transforms = MakeObjects();
  const engine::Vector3 start{}, end{1, 2, 3};
  double elapsed = 0;
  for (auto _ : state) {
    elapsed += kFrame;
    const float t = static_cast<float>(elapsed / kLong);
    for (engine::Transform* transform : transforms) transform->SetLocalPosition(engine::Vector3::Lerp(start, end, t));
    benchmark::ClobberMemory();
  }
  engine::PlayerLoop::Reset();
}

BENCHMARK(BM_TickWithObjects);
BENCHMARK(BM_GlideTweens);
BENCHMARK(BM_PlainLoop);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double loop = reporter.Seconds("BM_PlainLoop");
  if (loop > 0)
    std::printf("%d glide tweens per frame: %.2fx the plain loop (frame overhead taken off; goal: at most 2)\n", kTweens,
                (reporter.Seconds("BM_GlideTweens") - reporter.Seconds("BM_TickWithObjects")) / loop);
  benchmark::Shutdown();
  return 0;
}
