// Decoding a 512 x 512 PNG through DecodeImage (signature and size checks, bottom-up rows)
// against the bare stb_image call on the same bytes. Prints the ratio at the end.
#include <benchmark/benchmark.h>

#include "support/ratio_reporter.h"
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/asset/image_decode.h"

namespace {

// A synthetic picture is encoded to PNG once in memory, and both benchmarks decode those same
// bytes, so the ratio isolates what the engine's wrapper adds to the decoder. No files are
// involved.
constexpr int kSide = 512;

const std::vector<std::uint8_t>& Png() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::vector<std::uint8_t> pixels(kSide * kSide * 4);
    // A row is 2048 bytes, and 31 * 2048 is a multiple of 256, so the product alone would repeat
    // in every row; the shifted term grows by 4 per row and makes rows differ. Byte 513 gives
    // 15903 ^ 1 = 15902, whose low byte is 30.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>((i * 31) ^ (i >> 9));
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
          auto* o = static_cast<std::vector<std::uint8_t>*>(context);
          // Appends rather than assigns, so the result is complete even if the encoder delivers
          // its output in several pieces.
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
    // The last argument asks for four channels whatever the file holds; c receives the file's own
    // count.
    stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &c, 4);
    benchmark::DoNotOptimize(pixels);
    // Freed inside the loop, so releasing the pixels is timed here as it is for the image that
    // goes out of scope in the other benchmark.
    stbi_image_free(pixels);
  }
}

BENCHMARK(BM_DecodeImage);
BENCHMARK(BM_StbLoad);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nPNG of %d x %d pixels\n", kSide, kSide);
  reporter.PrintRatio("DecodeImage / the bare stb_image call", "BM_DecodeImage", "BM_StbLoad");
  benchmark::Shutdown();
  return 0;
}
