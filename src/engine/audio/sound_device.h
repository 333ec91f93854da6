#pragma once
// The desktop's audio device through SDL2, fed by the frame clock's blocks. Opened by the
// program when it has a window; a machine without a device logs a warning and runs silent.
#include <span>

namespace engine {

class SoundDevice {
 public:
  static bool Open();
  static bool isOpen();
  static void Queue(std::span<const float> stereo);
  static void Close();
};

}  // namespace engine
