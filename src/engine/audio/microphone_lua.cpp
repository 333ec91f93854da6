// engine.Microphone as scripts see it: a device name of nil or "" is the first device.
#include "engine/audio/microphone.h"
#include "engine/lua/bind.h"

namespace engine::lua {
namespace {

// Only a type for the registration to name, since everything it binds is static.
struct MicrophoneClass {};

// An empty name picks the first device in Start, but in End, IsRecording and GetPosition it stands
// for whichever device is recording.
std::string DeviceName(const std::optional<std::string>& name) { return name.value_or(""); }

// A namespace-scope object, so its constructor runs during static initialization without any call
// from here.
const Registration<MicrophoneClass> microphone("engine.Microphone", [](ClassBuilder<MicrophoneClass>& cls) {
  cls.StaticProperty("devices", &Microphone::devices)
      .Static("Start", [](std::optional<std::string> device, bool loop, int lengthSec, int frequency) {
        return Microphone::Start(DeviceName(device), loop, lengthSec, frequency);
      })
      .Static("End", [](std::optional<std::string> device) { Microphone::End(DeviceName(device)); })
      .Static("IsRecording", [](std::optional<std::string> device) { return Microphone::IsRecording(DeviceName(device)); })
      .Static("GetPosition", [](std::optional<std::string> device) { return Microphone::GetPosition(DeviceName(device)); });
});

}  // namespace
}  // namespace engine::lua
