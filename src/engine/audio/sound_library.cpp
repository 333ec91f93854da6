/*
 * Holds the decoded cue sheets, the sound configuration and the voice pools that sound sources
 * look up when they play. Registration decodes first and touches the stored state only on success.
 * A DSP bus setting can be attached only once a configuration is registered, and its volume goes
 * on to the shared mixer. Resetting therefore clears the mixer as well as this state.
 */
#include "engine/audio/sound_library.h"

#include <map>

#include "engine/audio/sound_mixer.h"
#include "engine/log/log.h"
#include "engine/loop/player_loop.h"

namespace engine {
namespace {

struct LibraryState {
  std::map<std::string, CueSheet> sheets;
  std::optional<SoundConfiguration> configuration;
  std::string busSetting;
  std::map<std::uint32_t, std::unique_ptr<VoicePool>> pools;
};

// Allocated once and not deleted, so code that runs during static destruction can still reach it.
LibraryState& S() {
  static LibraryState* state = new LibraryState();
  return *state;
}

const LoopTeardown reset(PlayerLoop::Teardown::Made, [] { SoundLibrary::Reset(); });

}  // namespace

bool SoundLibrary::RegisterCueSheet(const std::string& name, std::span<const std::uint8_t> data) {
  std::string error;
  std::optional<CueSheet> sheet = CueSheet::Decode(data, error);
  if (!sheet) {
    Debug::LogError("SoundLibrary: the cue sheet '" + name + "' is not registered: " + error);
    return false;
  }
  // Replacing assigns over the stored sheet, so a pointer from GetCueSheet for this name then sees
  // the new content.
  S().sheets.insert_or_assign(name, std::move(*sheet));
  return true;
}

void SoundLibrary::UnregisterCueSheet(const std::string& name) { S().sheets.erase(name); }

const CueSheet* SoundLibrary::GetCueSheet(const std::string& name) {
  auto found = S().sheets.find(name);
  return found == S().sheets.end() ? nullptr : &found->second;
}

bool SoundLibrary::RegisterConfiguration(std::span<const std::uint8_t> data) {
  std::string error;
  std::optional<SoundConfiguration> config = SoundConfiguration::Decode(data, error);
  if (!config) {
    Debug::LogError("SoundLibrary: the sound configuration is not registered: " + error);
    return false;
  }
  // The attached bus setting's name and the master volume stay as they were until
  // AttachDspBusSetting runs again.
  S().configuration = std::move(config);
  return true;
}

const SoundConfiguration* SoundLibrary::configuration() { return S().configuration ? &*S().configuration : nullptr; }

bool SoundLibrary::AttachDspBusSetting(const std::string& name) {
  const SoundConfiguration* config = configuration();
  if (!config) {
    Debug::LogError("SoundLibrary: no DSP bus setting '" + name + "': no sound configuration is registered");
    return false;
  }
  auto found = config->dspBusSettings.find(name);
  if (found == config->dspBusSettings.end()) {
    Debug::LogError("SoundLibrary: no DSP bus setting '" + name + "' in the sound configuration");
    return false;
  }
  S().busSetting = name;
  SoundMixer::Shared().SetMasterVolume(found->second.masterVolume);
  return true;
}

const std::string& SoundLibrary::attachedDspBusSetting() { return S().busSetting; }

void SoundLibrary::SetBusAnalyzer(bool on) { SoundMixer::Shared().SetAnalyzer(on); }

VoicePool* SoundLibrary::CreateStandardVoicePool(const StandardVoicePoolConfig& config) {
  // Checked before the slot is touched, so a refused configuration (say 999 Hz) leaves a pool of
  // that identifier in place.
  if (config.numVoices < 1 || config.maxChannels < 1 || config.maxSamplingRate < 1000) {
    Debug::LogError("SoundLibrary: a voice pool needs at least one voice and one channel at 1000 Hz or more");
    return nullptr;
  }
  auto& slot = S().pools[config.identifier];
  // The new pool is built first, then the assignment destroys the old one; raw pointers to the old
  // pool are dead from here.
  slot = std::make_unique<VoicePool>(config);
  return slot.get();
}

VoicePool* SoundLibrary::FindVoicePool(std::uint32_t identifier) {
  auto found = S().pools.find(identifier);
  return found == S().pools.end() ? nullptr : found->second.get();
}

void SoundLibrary::StopPlayback(std::uint32_t playbackId) { SoundMixer::Shared().Stop(playbackId); }

void SoundLibrary::Reset() {
  // The mixer lets go of its playbacks and draining pools before the pools themselves are
  // destroyed below.
  SoundMixer::Shared().Clear();
  S() = LibraryState();
}

}  // namespace engine
