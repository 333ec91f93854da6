#pragma once
// The sound configuration: the named DSP bus settings a game may attach, as a JSON document of
// our own (docs/formats.md, "Sound configuration"). A bus setting gives the master bus its
// volume.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace engine {

struct DspBusSetting {
  float masterVolume = 1.0f;
};

struct SoundConfiguration {
  static constexpr const char* kFormat = "quill-sound-config";

  std::map<std::string, DspBusSetting> dspBusSettings;

  static std::optional<SoundConfiguration> Decode(std::span<const std::uint8_t> bytes, std::string& error);
};

}  // namespace engine
