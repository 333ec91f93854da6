#pragma once
// Sound as the mixer reads it: interleaved float samples in [-1, 1] at their own rate.
#include <cstddef>
#include <vector>

namespace engine {

struct PcmData {
  int channels = 1;
  int sampleRate = 48000;
  std::vector<float> samples;  // frames × channels, interleaved

  std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

}  // namespace engine
