#pragma once
// Where recorded samples come from. A device delivers mono float samples at the rate it was
// begun with; the microphone copies them into the clip being filled once per frame.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class MicrophoneDevice {
 public:
  virtual ~MicrophoneDevice() = default;
  // Starts delivering at `frequency` Hz; false, with a logged error, when the device cannot.
  virtual bool Begin(int frequency) = 0;
  virtual void End() = 0;
  // Appends the samples that arrived since the last call, at most `limit` of them.
  virtual void Read(std::vector<float>& out, std::size_t limit) = 0;
};

// Which devices there are and how to open one by name.
class MicrophoneBackend {
 public:
  virtual ~MicrophoneBackend() = default;
  virtual std::vector<std::string> Names() = 0;
  // Null, with a logged error, when the device cannot be opened.
  virtual std::unique_ptr<MicrophoneDevice> Open(const std::string& name) = 0;
};

// The desktop's capture devices, through SDL2.
std::unique_ptr<MicrophoneBackend> SystemMicrophones();

// One device that plays `samples` (mono, at `rate` Hz) once and then silence, on the frame
// clock: the sample at the start instant is there at once, the others as frame time passes.
std::unique_ptr<MicrophoneBackend> SimulatedMicrophone(std::string name, std::vector<float> samples, int rate);
// The same playing a 440 Hz tone at half scale for as long as it records.
std::unique_ptr<MicrophoneBackend> SimulatedToneMicrophone();

// No devices at all.
std::unique_ptr<MicrophoneBackend> NoMicrophones();

}  // namespace engine
