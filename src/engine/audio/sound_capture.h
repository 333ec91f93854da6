#pragma once
// A recording of everything the mixer renders, as a 16-bit stereo 48 kHz WAV file. It is
// written beside its target and renamed over it when the recording stops, so a run that dies
// leaves no half file under the target's name.
#include <span>
#include <string>

namespace engine {

class SoundCapture {
 public:
  // Replaces a recording in progress (which is finished first); false, logged, when the file
  // cannot be made.
  static bool Start(const std::string& path);
  static bool recording();
  static void Write(std::span<const float> stereo);
  // Finishes the file; false, logged, when it could not be written. Nothing to stop is true.
  static bool Stop();
};

}  // namespace engine
