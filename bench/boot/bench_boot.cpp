// The boot of a package of 2,000 bundles, from the splash scene to "require 'APP'", against
// merely reading every file of that package once.
#include <benchmark/benchmark.h>

#include "support/ratio_reporter.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "boot/boot.h"
#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/loop/player_loop.h"
#include "resources/loader/resource_manager.h"
#include "resources/registry/src.h"
#include "script/lua_dock.h"
#include "support/app_package.h"

namespace {

namespace fs = std::filesystem;
// Both benchmarks share one generated package, written to a temporary folder on first use and
// removed at process exit. The boot benchmark points the application's folders at it, starts the
// boot and ticks the player loop until a Lua global set by the package's APP module becomes true.
// It then tears down the Lua host, the resource manager, the registry and the loop, untimed,
// before the next iteration boots again. The baseline walks the same package folder, and main
// divides the two times.
constexpr int kBundles = 2000;

struct Package {
  fs::path root;
  Package() {
    // The process id in the name keeps two runs at the same time from writing into, or removing,
    // each other's folder.
    root = fs::temp_directory_path() / ("quill-bench-boot-" + std::to_string(getpid()));
    quill::test::AppPackage app;
    app.modules["APP"] = "booted = true";
    // Each bundle depends on the one before it, so the manifest holds long chains.
    for (int i = 0; i < kBundles; ++i) {
      std::vector<std::string> deps;
      // Every tenth bundle starts a new chain: b10 has no dependency, b11 names b10, and so on up
      // to b19, which reaches nine others through its chain.
      if (i % 10) deps.push_back("b" + std::to_string(i - 1));
      app.bundles["b" + std::to_string(i)] = deps;
    }
    app.holdab = R"({"names": []})";
    app.Write(root / "package");
  }
  ~Package() { fs::remove_all(root); }
};

Package& ThePackage() {
  static Package package;
  return package;
}

// False while no Lua host exists yet, so it can be polled from the first frame on. The value is
// pushed only to be tested and is popped again, which keeps the Lua stack level over many polls.
bool Booted() {
  engine::ScriptHost* lua = LuaDock::Ins().Lua();
  if (!lua) return false;
  auto r = lua->DoString("return booted == true");
  if (!r.ok || r.values.empty()) return false;
  r.values[0].Push(lua->state());
  bool booted = lua_toboolean(lua->state(), -1);
  lua_pop(lua->state(), 1);
  return booted;
}

void BM_BootToRequireApp(benchmark::State& state) {
  Package& p = ThePackage();
  for (auto _ : state) {
    // The persistent and cache folders lie beside the package, so the baseline's walk does not
    // count them, yet the destructor removes them with the root.
    engine::Application::SetFolders((p.root / "package").string(), (p.root / "persistent").string(),
                                    (p.root / "cache").string(), p.root.string());
    Boot::Start();
    // As `quill run --unthrottled`: frames back to back, 1/60 s of virtual time each.
    for (int frame = 0; frame < 2000 && !Booted(); ++frame) engine::PlayerLoop::Tick(1.0 / 60);
    // The loop above also ends after 2000 frames, about 33 s of virtual time, so a failed boot
    // reports an error instead of hanging.
    if (!Booted()) {
      state.SkipWithError("the package did not boot");
      break;
    }
    state.PauseTiming();
    LuaDock::Ins().Shutdown();
    Quill::ResourceManager::Clean();
    SRC::Clean();
    engine::PlayerLoop::Reset();
    state.ResumeTiming();
  }
}

void BM_BaselineReadEveryFile(benchmark::State& state) {
  Package& p = ThePackage();
  std::vector<char> buffer;
  for (auto _ : state) {
    std::size_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(p.root / "package")) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      buffer.assign(std::istreambuf_iterator<char>(in), {});
      total += buffer.size();
    }
    benchmark::DoNotOptimize(total);
  }
}

BENCHMARK(BM_BootToRequireApp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineReadEveryFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("boot to require 'APP', 2,000 bundles / reading every file", "BM_BootToRequireApp",
                      "BM_BaselineReadEveryFile", "goal: at most 3");
  benchmark::Shutdown();
  return 0;
}
