/*
 * Generates sine tones and encodes mono float samples to an MP3 in memory with LAME. The encoder
 * calls must keep their order: settings, lame_init_params, encode, flush. The unique_ptr closes
 * the encoder on each way out.
 */
#include "speech_server/mp3_encode.h"

#include <lame/lame.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace speech_server {

std::vector<std::uint8_t> EncodeMp3(const std::vector<float>& samples, int rate) {
  std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), lame_close);
  if (!lame) return {};
  lame_set_num_channels(lame.get(), 1);
  lame_set_mode(lame.get(), MONO);
  lame_set_in_samplerate(lame.get(), rate);
  lame_set_out_samplerate(lame.get(), rate);
  lame_set_brate(lame.get(), 32);
  lame_set_quality(lame.get(), 7);
  if (lame_init_params(lame.get()) < 0) return {};
  const int n = static_cast<int>(samples.size());
  // LAME's worst case for one encode call: 16000 samples reserve 1.25 * 16000 + 7200 = 27200
  // bytes.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(1.25 * n + 7200));
  int written = lame_encode_buffer_ieee_float(lame.get(), samples.data(), samples.data(), n, out.data(), static_cast<int>(out.size()));
  if (written < 0) return {};
  // The encoder holds back its last samples; without the flush the end of the sound would be
  // missing.
  int flushed = lame_encode_flush(lame.get(), out.data() + written, static_cast<int>(out.size()) - written);
  if (flushed < 0) return {};
  out.resize(static_cast<std::size_t>(written + flushed));
  return out;
}

std::vector<float> Tone(double seconds, double hertz, int rate) {
  // The count is cut to a whole number: 0.5 s at 16000 Hz gives 8000 samples.
  std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * hertz * static_cast<double>(i) / rate));
  return samples;
}

}  // namespace speech_server
