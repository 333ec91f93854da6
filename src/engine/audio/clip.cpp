/*
 * Stores interleaved samples and copies ranges in and out of them. Create refuses sizes below 1,
 * while the constructor raises them to the lowest it accepts. Offsets count sample frames, but the
 * lengths of the spans count single floats.
 */
#include "engine/audio/clip.h"

#include <algorithm>

#include "engine/log/log.h"

namespace engine {

// data_ is declared last, so its size comes from the corrected samples_ and channels_. Its floats
// start at zero, which is silence.
AudioClip::AudioClip(std::string name, int lengthSamples, int channels, int frequency)
    : Asset(std::move(name)),
      samples_(std::max(lengthSamples, 0)),
      channels_(std::max(channels, 1)),
      frequency_(std::max(frequency, 1)),
      data_(static_cast<std::size_t>(samples_) * static_cast<std::size_t>(channels_)) {}

AudioClip* AudioClip::Create(const std::string& name, int lengthSamples, int channels, int frequency) {
  if (lengthSamples < 1 || channels < 1 || frequency < 1) {
    Debug::LogError("AudioClip.Create: \"" + name + "\" needs a length, channel count and frequency of at least 1 (" +
                    std::to_string(lengthSamples) + ", " + std::to_string(channels) + ", " + std::to_string(frequency) +
                    ")");
    return nullptr;
  }
  return RuntimeAssets().Create<AudioClip>(name, lengthSamples, channels, frequency);
}

bool AudioClip::GetData(std::span<float> data, int offsetSamples) const {
  if (offsetSamples < 0 || offsetSamples > samples_) return false;
  // Frame 100 of a stereo clip starts at index 200.
  std::size_t from = static_cast<std::size_t>(offsetSamples) * static_cast<std::size_t>(channels_);
  // An offset equal to samples_ is allowed and copies nothing; the check above keeps this
  // subtraction from wrapping.
  std::size_t count = std::min(data.size(), data_.size() - from);
  std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(from), count, data.begin());
  return true;
}

bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
  if (offsetSamples < 0 || offsetSamples > samples_) return false;
  std::size_t from = static_cast<std::size_t>(offsetSamples) * static_cast<std::size_t>(channels_);
  // Counted in floats, so a span that ends inside a frame writes only part of that frame.
  std::size_t count = std::min(data.size(), data_.size() - from);
  std::copy_n(data.begin(), count, data_.begin() + static_cast<std::ptrdiff_t>(from));
  return true;
}

}  // namespace engine
