#pragma once
// The microphone as the host uses it: list the device names, start recording into a clip of a
// given length and rate, end, ask whether it records and how many samples it has written.
// Samples reach the clip once per frame (the Poll phase) and whenever GetPosition is asked.
//
// Which devices exist is a choice of the program: the desktop's capture devices by default, a
// simulated device for tests and headless runs (`quill run --mic FILE|tone|none`).
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/audio/microphone_device.h"

namespace engine {

class Microphone {
 public:
  static std::vector<std::string> devices();
  // Ends an earlier recording, then records mono from the named device (empty: the first)
  // into a new clip of `lengthSec` seconds at `frequency` Hz. Without `loop` the recording
  // stops by itself when the clip is full; with it, it wraps round. Null, with a logged error,
  // when there is no such device or it cannot start.
  static AudioClip* Start(const std::string& deviceName, bool loop, int lengthSec, int frequency);
  static void End(const std::string& deviceName);
  static bool IsRecording(const std::string& deviceName);
  // Samples written into the clip so far (its write position when looping); 0 when idle.
  static int GetPosition(const std::string& deviceName);

  // Replaces the devices; a recording in progress ends.
  static void Use(std::unique_ptr<MicrophoneBackend> backend);
  // Moves the device's new samples into the clip.
  static void Poll();
};

}  // namespace engine
