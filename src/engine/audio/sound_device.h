#pragma once
// The desktop's audio device through SDL2, fed by the frame clock's blocks. Opened by the
// program when it has a window; a machine without a device logs a warning and runs silent.
#include <cstddef>
#include <span>

namespace engine {

class SoundDevice {
 public:
  static bool Open();
  static bool isOpen();
  // Adds a block to what the device will play; dropped when a quarter of a second is already
  // waiting, so that a frame clock running ahead of the device does not build up delay.
  static void Queue(std::span<const float> stereo);
  // Stereo frames waiting to be played; 0 with no device.
  static std::size_t queuedFrames();
  static void Close();
};

}  // namespace engine
