// Mixing 32 voices for one second of 48 kHz stereo on the frame clock's path, against the real
// time it stands for (the budget: one second) and against a plain loop adding 32 ready 48 kHz
// stereo buffers, the least any mixer does. Half the voices are mono at 44.1 kHz (resampled),
// half stereo at 48 kHz; all loop, each at its own volume. The same voices through the pool's
// time-stretch at 0.8 of their speed show what SoundTouch adds.
#include <benchmark/benchmark.h>

#include "support/ratio_reporter.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/cue_sheet.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/sound_mixer.h"
#include "engine/audio/sound_output.h"
#include "engine/audio/sound_source.h"
#include "engine/loop/player_loop.h"
#include "engine/object/game_object.h"

namespace {

constexpr int kVoices = 32;
constexpr int kRate = engine::SoundMixer::kSampleRate;

std::shared_ptr<engine::PcmData> Tone(int channels, int rate, float hz) {
  auto pcm = std::make_shared<engine::PcmData>();
  pcm->channels = channels;
  pcm->sampleRate = rate;
  for (int i = 0; i < rate; ++i)
    for (int c = 0; c < channels; ++c) pcm->samples.push_back(0.1f * std::sin(i * 6.2831853f * hz / rate));
  return pcm;
}

void Mix32Voices(benchmark::State& state, float speed) {
  engine::PlayerLoop::Reset();
  engine::StandardVoicePoolConfig config;
  config.numVoices = kVoices;
  engine::VoicePool* pool = engine::SoundLibrary::CreateStandardVoicePool(config);
  pool->AttachTimeStretch();
  pool->timeStretch()->SetRatio(speed);
  std::string error;
  auto sheet = engine::CueSheet::Encode({{"mono", true, Tone(1, 44100, 440)}, {"stereo", true, Tone(2, kRate, 660)}}, error);
  engine::SoundLibrary::RegisterCueSheet("Bench", *sheet);
  for (int i = 0; i < kVoices; ++i) {
    auto* source = engine::GameObject::Create("voice")->AddComponent<engine::SoundSource>();
    source->cueSheet = "Bench";
    source->cueName = i % 2 ? "stereo" : "mono";
    source->SetVolume(0.5f + 0.01f * static_cast<float>(i));
    source->Play();
  }
  for (auto _ : state) engine::SoundOutput::Advance(1.0);
  if (engine::SoundMixer::Shared().playbackCount() != kVoices) state.SkipWithError("the voices did not all play");
  engine::PlayerLoop::Reset();
}

void BM_Mix32VoicesForOneSecond(benchmark::State& state) { Mix32Voices(state, 1.0f); }
void BM_Mix32VoicesStretchedForOneSecond(benchmark::State& state) { Mix32Voices(state, 0.8f); }

void BM_Add32ReadyBuffers(benchmark::State& state) {
  std::vector<std::vector<float>> voices(kVoices, std::vector<float>(kRate * 2, 0.01f));
  std::vector<float> out(kRate * 2);
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (const auto& voice : voices)
      for (std::size_t i = 0; i < out.size(); ++i) out[i] += voice[i] * 0.5f;
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_Mix32VoicesForOneSecond)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mix32VoicesStretchedForOneSecond)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Add32ReadyBuffers)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double mix = reporter.Seconds("BM_Mix32VoicesForOneSecond");
  const double stretched = reporter.Seconds("BM_Mix32VoicesStretchedForOneSecond");
  if (mix > 0) std::printf("%-56s %9.4f  (goal: under 0.02 of one core)\n", "32 voices mixed / 1 s of real time", mix / 1.0);
  if (stretched > 0) std::printf("%-56s %9.4f\n", "32 voices mixed and stretched / 1 s of real time", stretched / 1.0);
  reporter.PrintRatio("32 voices mixed / 32 ready buffers added", "BM_Mix32VoicesForOneSecond", "BM_Add32ReadyBuffers");
  benchmark::Shutdown();
  return 0;
}
