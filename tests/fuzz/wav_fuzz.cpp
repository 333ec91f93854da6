// WAV files as sound folders hold them: whatever reads is sound the mixer can take, and its
// 16-bit form reads back to the same samples at that precision and writes the same again.
#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/wave_file.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QuietLog();
  if (size > 256 * 1024) return 0;
  std::string error;
  const std::optional<engine::PcmData> pcm = engine::ReadWave(std::span(data, size), error);
  if (!pcm) {
    FUZZ_CHECK(!error.empty(), "a refused file has a reason");
    return 0;
  }
  FUZZ_CHECK(pcm->channels >= 1 && pcm->channels <= 8, "the channel count is in range");
  FUZZ_CHECK(pcm->sampleRate >= 1000 && pcm->sampleRate <= 384000, "the rate is in range");
  FUZZ_CHECK(pcm->samples.size() % static_cast<std::size_t>(pcm->channels) == 0, "the samples are whole frames");
  for (float s : pcm->samples) FUZZ_CHECK(std::isfinite(s) && s >= -1.0f && s <= 1.0f, "a sample is in [-1, 1]");

  const std::vector<std::uint8_t> written = engine::EncodeWave16(*pcm);
  const std::optional<engine::PcmData> back = engine::ReadWave(written, error);
  FUZZ_CHECK(back, "a written file reads");
  FUZZ_CHECK(back->channels == pcm->channels && back->sampleRate == pcm->sampleRate, "the format is kept");
  FUZZ_CHECK(back->samples.size() == pcm->samples.size(), "every sample is kept");
  for (std::size_t i = 0; i < pcm->samples.size(); ++i)
    FUZZ_CHECK(back->samples[i] == engine::ToPcm16(pcm->samples[i]) / 32768.0f, "a sample keeps its 16-bit value");
  FUZZ_CHECK(engine::EncodeWave16(*back) == written, "writing what was read is stable");
  return 0;
}
