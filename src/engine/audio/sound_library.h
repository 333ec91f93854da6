#pragma once
// The sound middleware's global side: cue sheets registered by name from their bytes, the sound
// configuration, the DSP bus setting on the master bus, the bus analyser and the voice pools.
// Failures are logged and answered with false or null; nothing that was registered before is
// lost by a failed registration.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/audio/cue_sheet.h"
#include "engine/audio/sound_configuration.h"
#include "engine/audio/voice_pool.h"

namespace engine {

class SoundLibrary {
 public:
  // Decodes `data` as the cue sheet `name`, replacing one of that name. The sheet keeps what it
  // needs: `data` may go once this returns. A malformed sheet is not registered.
  static bool RegisterCueSheet(const std::string& name, std::span<const std::uint8_t> data);
  static void UnregisterCueSheet(const std::string& name);
  static const CueSheet* GetCueSheet(const std::string& name);
  static bool IsCueSheetRegistered(const std::string& name) { return GetCueSheet(name) != nullptr; }

  static bool RegisterConfiguration(std::span<const std::uint8_t> data);
  static const SoundConfiguration* configuration();
  // Puts the named setting of the configuration on the master bus.
  static bool AttachDspBusSetting(const std::string& name);
  static const std::string& attachedDspBusSetting();

  static void SetBusAnalyzer(bool on);

  // A pool of that identifier already there is replaced (its playbacks end).
  static VoicePool* CreateStandardVoicePool(const StandardVoicePoolConfig& config);
  static VoicePool* FindVoicePool(std::uint32_t identifier);

  // Ends one playback, whichever source started it; an unknown id is ignored.
  static void StopPlayback(std::uint32_t playbackId);

  // Everything registered is gone (the player loop's reset calls this).
  static void Reset();
};

}  // namespace engine
