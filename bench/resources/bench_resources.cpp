// The per-frame step of the loader and the registry with 10,000 loaded assets in 2,000 bundles
// and nothing waiting, and with 1,000 assets counting down, against the step with nothing
// loaded; opening 1,000 bundles asynchronously (with the longest frame) against synchronously,
// and loading 1,000 assets asynchronously, with the workers' results landing under the frame's
// budget as the player loop lands them and, as the baseline, all at once. Prints the ratios at
// the end.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/asset/text_asset.h"
#include "engine/bundle/asset_bundle_writer.h"
#include "engine/log/log.h"
#include "engine/loop/main_thread.h"
#include "engine/loop/worker_pool.h"
#include "resources/loader/resource_manager.h"
#include "resources/registry/src.h"
#include "support/thread_clock.h"

namespace {

using Clock = std::chrono::steady_clock;
using Quill::ResourceManager;

constexpr int kBundles = 2000;
constexpr int kAssetsPerBundle = 5;
constexpr int kOpens = 1000;

std::string AssetName(int bundle, int asset) { return fmt::format("Assets/ABResources/Bench/b{:04d}/a{}", bundle, asset); }
std::string BundleName(int bundle) { return fmt::format("assets_abresources_bench_b{:04d}", bundle); }

struct Fixture {
  std::filesystem::path folder;
  Fixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-resources-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::exit(1);
    folder = pattern;
    std::filesystem::create_directories(folder / "resources");
    for (int b = 0; b < kBundles; ++b) {
      engine::AssetBundleWriter writer;
      for (int a = 0; a < kAssetsPerBundle; ++a) writer.Add(AssetName(b, a), "TextAsset", std::string(64, 'x'));
      if (!writer.Write((folder / "resources" / (BundleName(b) + ".ab")).string())) std::exit(1);
    }
    SRC::Source.folder = folder.string();
    SRC::Local.folder.clear();
  }
  ~Fixture() { std::filesystem::remove_all(folder); }
};

const Fixture& F() {
  static const Fixture fixture;
  return fixture;
}

void Reset() {
  ResourceManager::Clean();
  SRC::Clean();
  ResourceManager::UNLOAD_DELAY_TICK_BASE = 600;
}

struct Results {
  double emptyStep = 0, loadedStep = 0, countdownStep = 0, syncOpen = 0;
  // Per batch of 1,000 opens: the frame of the calls and the longest frame after it, as the
  // median over the batches (a frame the machine's other work preempted is one batch's outlier)
  // and the longest of all.
  struct Async {
    double total = 0, mainThread = 0, callsFrame = 0, longestFrame = 0, worstFrame = 0;
  } budgeted, allAtOnce, assetsBudgeted, assetsAllAtOnce;
} results;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

double PerIteration(const benchmark::State& state, Clock::duration total) {
  return std::chrono::duration<double, std::nano>(total).count() / static_cast<double>(state.iterations());
}

void MeasureStep(benchmark::State& state, double& into) {
  Clock::duration total{};
  for (auto _ : state) {
    auto start = Clock::now();
    ResourceManager::Step();
    total += Clock::now() - start;
  }
  into = PerIteration(state, total);
}

void BM_StepEmpty(benchmark::State& state) {
  F();
  Reset();
  MeasureStep(state, results.emptyStep);
}
BENCHMARK(BM_StepEmpty);

void BM_StepTenThousandLoaded(benchmark::State& state) {
  F();
  Reset();
  for (int b = 0; b < kBundles; ++b)
    for (int a = 0; a < kAssetsPerBundle; ++a)
      if (!ResourceManager::LoadSync<engine::TextAsset>(AssetName(b, a), true)) std::exit(1);
  MeasureStep(state, results.loadedStep);
  Reset();
}
BENCHMARK(BM_StepTenThousandLoaded);

void BM_StepThousandCountingDown(benchmark::State& state) {
  F();
  Reset();
  ResourceManager::UNLOAD_DELAY_TICK_BASE = 1 << 30;  // counting down for the whole run
  for (int b = 0; b < kOpens / kAssetsPerBundle; ++b)
    for (int a = 0; a < kAssetsPerBundle; ++a)
      ResourceManager::Unload(ResourceManager::LoadSync<engine::TextAsset>(AssetName(b, a), true));
  MeasureStep(state, results.countdownStep);
  Reset();
}
BENCHMARK(BM_StepThousandCountingDown);

// Opens and then closes 1,000 bundles; only the opens are timed.
void BM_OpenThousandSync(benchmark::State& state) {
  F();
  Reset();
  Clock::duration total{};
  for (auto _ : state) {
    auto start = Clock::now();
    for (int b = 0; b < kOpens; ++b)
      if (!SRC::LoadSync(BundleName(b))) std::exit(1);
    total += Clock::now() - start;
    for (int b = 0; b < kOpens; ++b) SRC::Unload(BundleName(b));
    SRC::Update();
  }
  results.syncOpen = PerIteration(state, total);
}
BENCHMARK(BM_OpenThousandSync)->Unit(benchmark::kMillisecond);

// The frame's share of the asynchronous path: the main-thread hand-over and the registry's step.
// The calls that ask for the 1,000 bundles count as a frame too. Between frames the workers
// finish what they were given, as they do in the 16 ms between a game's frames, so results pile
// up for the next frame to land.
struct Landing {
  void (*land)();
  Results::Async& into;
  Clock::duration total{};
  double mainThread = 0;  // seconds of the main thread's own time, waits for the workers left out
  std::vector<double> calls, longest;
};

// One batch: `ask` makes the 1,000 requests, each answer counting into `done`; frames of the
// landing and `step` follow until every one is answered; `release` gives them back, off the clock.
template <class Ask, class Step, class Release>
void TimeBatch(Landing& form, Ask ask, Step step, Release release) {
  int done = 0;
  const double mainStart = ThreadSeconds();
  auto start = Clock::now();
  ask(done);
  form.calls.push_back(Milliseconds(Clock::now() - start));
  Clock::duration frames{};
  for (int frame = 0; done < kOpens && frame < 1000000; ++frame) {
    engine::WorkerPool::Shared().WaitIdle();
    auto frameStart = Clock::now();
    form.land();
    step();
    frames = std::max(frames, Clock::now() - frameStart);
  }
  form.longest.push_back(Milliseconds(frames));
  form.total += Clock::now() - start;
  form.mainThread += ThreadSeconds() - mainStart;
  if (done != kOpens) std::exit(1);
  release();
}

void OpenBatch(Landing& form) {
  TimeBatch(
      form,
      [](int& done) {
        for (int b = 0; b < kOpens; ++b)
          SRC::LoadAsync(BundleName(b), [&done](engine::AssetBundle* ab) { done += ab != nullptr; });
      },
      [] { SRC::Update(); },
      [] {
        for (int b = 0; b < kOpens; ++b) SRC::Unload(BundleName(b));
        SRC::Update();
      });
}

// 1,000 assets, five in each of 200 bundles: after the opens, each read lands on its own and makes
// its asset, a thousand landings in one frame that the budget spreads over several.
void LoadBatch(Landing& form) {
  TimeBatch(
      form,
      [](int& done) {
        for (int b = 0; b < kOpens / kAssetsPerBundle; ++b)
          for (int a = 0; a < kAssetsPerBundle; ++a)
            ResourceManager::LoadAsyncEx<engine::TextAsset>(
                AssetName(b, a), true, [&done](const std::string&, engine::Asset* asset) { done += asset != nullptr; });
      },
      [] { ResourceManager::Step(); }, Reset);
}

void Summarise(const benchmark::State& state, Landing& form) {
  Results::Async& into = form.into;
  into.total = PerIteration(state, form.total);
  into.mainThread = form.mainThread * 1e9 / static_cast<double>(state.iterations());
  into.callsFrame = Median(form.calls);
  into.longestFrame = Median(form.longest);
  into.worstFrame = std::max(*std::max_element(form.calls.begin(), form.calls.end()),
                             *std::max_element(form.longest.begin(), form.longest.end()));
}

// Each iteration runs one batch landing under the budget and one landing all at once, the first
// of the pair taking turns: the machine's other load changes from one second to the next and
// would otherwise weigh on whichever form ran then.
void BothLandings(benchmark::State& state, void (*batch)(Landing&), Results::Async& budgetedInto,
                  Results::Async& allAtOnceInto) {
  F();
  Reset();
  Landing budgeted{[] { engine::MainThread::Land(); }, budgetedInto};
  Landing allAtOnce{[] { engine::MainThread::Drain(); }, allAtOnceInto};
  // The first batches start the workers and meet cold files and memory: left off the record.
  Results::Async unrecorded;
  Landing warmUp{[] { engine::MainThread::Drain(); }, unrecorded};
  for (int n = 0; n < 2; ++n) batch(warmUp);
  bool budgetedFirst = true;
  for (auto _ : state) {
    batch(budgetedFirst ? budgeted : allAtOnce);
    batch(budgetedFirst ? allAtOnce : budgeted);
    budgetedFirst = !budgetedFirst;
  }
  Summarise(state, budgeted);
  Summarise(state, allAtOnce);
  state.counters["calls_frame_ms"] = budgetedInto.callsFrame;
  state.counters["longest_frame_ms"] = budgetedInto.longestFrame;
  Reset();
}

void BM_OpenThousandAsyncBothLandings(benchmark::State& state) {
  BothLandings(state, OpenBatch, results.budgeted, results.allAtOnce);
}
BENCHMARK(BM_OpenThousandAsyncBothLandings)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_LoadThousandAssetsAsyncBothLandings(benchmark::State& state) {
  BothLandings(state, LoadBatch, results.assetsBudgeted, results.assetsAllAtOnce);
}
BENCHMARK(BM_LoadThousandAssetsAsyncBothLandings)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Debug::SetEcho(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Reset();
  if (results.emptyStep > 0)
    std::printf("step, 10,000 loaded / empty: %.2f\nstep, 1,000 counting down / empty: %.2f\n",
                results.loadedStep / results.emptyStep, results.countdownStep / results.emptyStep);
  // The goals are the opens'; the asset loads show the budget where it binds.
  const struct {
    const char* what;
    const Results::Async &budgeted, &allAtOnce;
    const char *frameGoal, *totalGoal;
  } kinds[] = {{"1,000 asynchronous opens", results.budgeted, results.allAtOnce, " (goal: under 1)",
                " (goal: at most 1.1)"},
               {"1,000 asynchronous asset loads", results.assetsBudgeted, results.assetsAllAtOnce, "", ""}};
  for (const auto& kind : kinds) {
    for (const auto& [how, async] : {std::pair{"under the frame's budget", &kind.budgeted},
                                     std::pair{"all at once (baseline)", &kind.allAtOnce}}) {
      if (async->total <= 0) continue;
      std::printf("%s, landing %s: frame of the calls %.3f ms, longest frame after it %.3f ms%s, longest of "
                  "all %.3f ms\n",
                  kind.what, how, async->callsFrame, async->longestFrame, kind.frameGoal, async->worstFrame);
    }
    if (kind.budgeted.total > 0 && kind.allAtOnce.total > 0)
      std::printf("%s, landing under the budget / all at once: total %.2f%s, the main thread's own time %.2f, "
                  "longest frame %.2f\n",
                  kind.what, kind.budgeted.total / kind.allAtOnce.total, kind.totalGoal,
                  kind.budgeted.mainThread / kind.allAtOnce.mainThread,
                  kind.budgeted.longestFrame / kind.allAtOnce.longestFrame);
  }
  if (results.syncOpen > 0 && results.budgeted.total > 0)
    std::printf("1,000 opens, asynchronous / synchronous: %.2f\n", results.budgeted.total / results.syncOpen);
  return 0;
}
