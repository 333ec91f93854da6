// Decoding a 512 x 512 PNG through DecodeImage (signature and size checks, bottom-up rows)
// against the bare stb_image call on the same bytes. Prints the ratio at the end.
#include <benchmark/benchmark.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/asset/image_decode.h"

namespace {

constexpr int kSide = 512;

const std::vector<std::uint8_t>& Png() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::vector<std::uint8_t> pixels(kSide * kSide * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>((i * 31) ^ (i >> 9));
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
          auto* o = static_cast<std::vector<std::uint8_t>*>(context);
          o->insert(o->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &out, kSide, kSide, 4, pixels.data(), kSide * 4);
    return out;
  }();
  return bytes;
}

void BM_DecodeImage(benchmark::State& state) {
  std::string error;
  for (auto _ : state) {
    auto image = engine::DecodeImage(Png(), error);
    benchmark::DoNotOptimize(image);
  }
}

void BM_StbLoad(benchmark::State& state) {
  const auto& png = Png();
  for (auto _ : state) {
    int w, h, c;
    stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &c, 4);
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
}

BENCHMARK(BM_DecodeImage);
BENCHMARK(BM_StbLoad);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean") continue;
      perIteration[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }
  std::map<std::string, double> perIteration;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& t = reporter.perIteration;
  if (t.count("BM_DecodeImage") && t.count("BM_StbLoad") && t.at("BM_StbLoad") > 0)
    std::printf("DecodeImage of a %d x %d PNG: %.2fx the bare stb_image call\n", kSide, kSide,
                t.at("BM_DecodeImage") / t.at("BM_StbLoad"));
  benchmark::Shutdown();
  return 0;
}
