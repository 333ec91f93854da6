// The voice message's conversions on a full recording buffer (10 s at 8000 Hz, one channel),
// each against a plain loop doing the same arithmetic in the same run:
// - WavUtil.GetWav (encode to a WAV file) against scaling the floats into an int16 array;
// - WavUtil.ToAudioClip (decode into a new clip) against reading the int16s back as floats;
// - Asr.ConvertAudioClipToPCM16 (the recognition's upload) against the same scaling loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "audio/speech/asr.h"
#include "audio/wav/wav_util.h"
#include "engine/object/object.h"
#include "support/ratio_reporter.h"

namespace {

constexpr int kSamples = 80000;

engine::AudioClip* Recording() {
  static engine::AudioClip* clip = [] {
    engine::AudioClip* c = engine::AudioClip::Create("bench", kSamples, 1, 8000);
    std::vector<float> values(kSamples);
    for (int i = 0; i < kSamples; ++i) values[static_cast<std::size_t>(i)] = 0.8f * std::sin(static_cast<float>(i) * 0.05f);
    c->SetData(values, 0);
    return c;
  }();
  return clip;
}

void BM_GetWav(benchmark::State& state) {
  engine::AudioClip* clip = Recording();
  for (auto _ : state) {
    std::uint32_t length = 0;
    Bytes wav = WavUtil::GetWav(clip, length, false);
    benchmark::DoNotOptimize(wav.data());
  }
}

void BM_ScaleLoop(benchmark::State& state) {
  const std::vector<float>& values = Recording()->data();
  for (auto _ : state) {
    Bytes out(2 * values.size() + 44);
    for (std::size_t i = 0; i < values.size(); ++i) {
      const auto v = static_cast<std::int16_t>(values[i] * 32767.0f);
      std::memcpy(out.data() + 44 + 2 * i, &v, 2);
    }
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_ToAudioClip(benchmark::State& state) {
  std::uint32_t length = 0;
  const Bytes wav = WavUtil::GetWav(Recording(), length, false);
  for (auto _ : state) {
    engine::AudioClip* clip = WavUtil::ToAudioClip(wav, 0, "back");
    benchmark::DoNotOptimize(clip);
    engine::Object::DestroyImmediate(clip);
  }
}

void BM_ReadLoop(benchmark::State& state) {
  std::uint32_t length = 0;
  const Bytes wav = WavUtil::GetWav(Recording(), length, false);
  for (auto _ : state) {
    std::vector<float> values(kSamples);
    for (std::size_t i = 0; i < values.size(); ++i) {
      std::int16_t v;
      std::memcpy(&v, wav.data() + 44 + 2 * i, 2);
      values[i] = static_cast<float>(v) / 32767.0f;
    }
    benchmark::DoNotOptimize(values.data());
  }
}

void BM_ConvertToPcm16(benchmark::State& state) {
  engine::AudioClip* clip = Recording();
  for (auto _ : state) {
    Bytes pcm = Vell::BaiduAip::Speech::Asr::ConvertAudioClipToPCM16(clip);
    benchmark::DoNotOptimize(pcm.data());
  }
}

BENCHMARK(BM_GetWav);
BENCHMARK(BM_ScaleLoop);
BENCHMARK(BM_ToAudioClip);
BENCHMARK(BM_ReadLoop);
BENCHMARK(BM_ConvertToPcm16);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("GetWav / scaling loop", "BM_GetWav", "BM_ScaleLoop");
  reporter.PrintRatio("ToAudioClip / reading loop", "BM_ToAudioClip", "BM_ReadLoop");
  reporter.PrintRatio("ConvertAudioClipToPCM16 / scaling loop", "BM_ConvertToPcm16", "BM_ScaleLoop");
  benchmark::Shutdown();
  return 0;
}
