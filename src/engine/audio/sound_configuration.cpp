/*
 * Parses a JSON document into named bus settings, and returns nothing, with a reason, at the first
 * unusable part.
 */
#include "engine/audio/sound_configuration.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace engine {

std::optional<SoundConfiguration> SoundConfiguration::Decode(std::span<const std::uint8_t> bytes, std::string& error) {
  // With exceptions off, malformed JSON gives a discarded value, which fails the object test
  // below.
  nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (!doc.is_object() || !doc.contains("format") || doc["format"] != kFormat) {
    error = std::string("not a sound configuration (\"format\": \"") + kFormat + "\")";
    return std::nullopt;
  }
  SoundConfiguration config;
  // A document without this key is valid and has no settings.
  const nlohmann::json& settings = doc.value("dspBusSettings", nlohmann::json::object());
  if (!settings.is_object()) {
    error = "\"dspBusSettings\" is not an object";
    return std::nullopt;
  }
  for (const auto& [name, setting] : settings.items()) {
    // A missing volume counts as 1.0, while a setting that is not an object becomes null and fails
    // the number test.
    const nlohmann::json volume = setting.is_object() ? setting.value("masterVolume", nlohmann::json(1.0)) : nlohmann::json();
    if (!volume.is_number() || !std::isfinite(volume.get<double>()) || volume.get<double>() < 0) {
      error = "the DSP bus setting '" + name + "' has no usable \"masterVolume\"";
      return std::nullopt;
    }
    config.dspBusSettings[name].masterVolume = volume.get<float>();
  }
  return config;
}

}  // namespace engine
