#pragma once
// The mixer on the frame clock: every frame renders as many 48 kHz frames as the frame's
// unscaled time covers, in blocks, and hands each block to the capture and the audio device
// when they are open. With neither (headless) the mixing runs all the same, so statuses and
// completions do not depend on having a device.
#include <cstddef>
#include <cstdint>

namespace engine {

class SoundOutput {
 public:
  static constexpr std::size_t kBlockFrames = 1024;

  // Renders `seconds` of sound (with what earlier calls left over as a fraction of a frame).
  static void Advance(double seconds);
  // Frames rendered since the start or the last reset.
  static std::uint64_t renderedFrames();
  static void Reset();
};

}  // namespace engine
