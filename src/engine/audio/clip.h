#pragma once
// A sound held in memory: a name, a sample rate, a channel count, a length in samples per
// channel, and float samples from -1 to 1, interleaved by channel.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/asset/asset.h"

namespace engine {

class AudioClip : public Asset {
 public:
  AudioClip(std::string name, int lengthSamples, int channels, int frequency);

  // A silent clip owned by the runtime store; null, with a logged error, for a length, channel
  // count or rate below 1.
  static AudioClip* Create(const std::string& name, int lengthSamples, int channels, int frequency);

  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  int samples() const { return samples_; }
  // Seconds: samples per channel over the rate.
  float length() const { return frequency_ > 0 ? static_cast<float>(samples_) / static_cast<float>(frequency_) : 0.f; }

  // Copies samples into `data` from the sample frame `offsetSamples` on; as many as both hold.
  // False for an offset outside the clip.
  bool GetData(std::span<float> data, int offsetSamples) const;
  // Copies `data` into the clip from the sample frame `offsetSamples` on; what does not fit is
  // left out. False for an offset outside the clip.
  bool SetData(std::span<const float> data, int offsetSamples);
  const std::vector<float>& data() const { return data_; }

 private:
  int samples_;
  int channels_;
  int frequency_;
  std::vector<float> data_;
};

}  // namespace engine
