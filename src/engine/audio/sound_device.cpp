#include "engine/audio/sound_device.h"

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/sound_mixer.h"
#include "engine/log/log.h"
#include "engine/loop/player_loop.h"

namespace engine {
namespace {

SDL_AudioDeviceID device = 0;

constexpr Uint32 kFrameBytes = 2 * sizeof(float);
// Frames come in bursts of one video frame; this much queued covers the gaps between them.
constexpr Uint32 kPrimeBytes = SoundMixer::kSampleRate / 20 * kFrameBytes;
// More than this queued means the frame clock ran ahead of the device: the block is dropped
// rather than let the delay grow.
constexpr Uint32 kMaxQueuedBytes = SoundMixer::kSampleRate / 4 * kFrameBytes;

const LoopTeardown reset(PlayerLoop::Teardown::Made, [] { SoundDevice::Close(); });

// The drivers worth trying, in SDL's order: the one SDL_AUDIODRIVER names when it is set;
// otherwise every real one, those that go through ALSA only where the machine has sound cards
// (without them ALSA fills standard error with its own complaints).
std::vector<std::string> Drivers() {
  if (const char* named = SDL_getenv("SDL_AUDIODRIVER"); named && *named) return {named};
  std::vector<std::string> drivers;
  std::error_code ec;
  const bool cards = std::filesystem::exists("/dev/snd", ec);
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    std::string name = SDL_GetAudioDriver(i);
    if (name == "dummy" || name == "disk" || ((name == "alsa" || name == "sndio") && !cards)) continue;
    drivers.push_back(std::move(name));
  }
  return drivers;
}

SDL_AudioDeviceID OpenWith(const std::string& driver) {
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec want{};
  want.freq = SoundMixer::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  SDL_AudioDeviceID opened = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!opened) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return opened;
}

}  // namespace

bool SoundDevice::Open() {
  if (device) return true;
  for (const std::string& driver : Drivers())
    if ((device = OpenWith(driver))) break;
  if (!device) {
    // A machine without sound is an ordinary place to run: the mixer goes on without a device.
    Debug::Log("SoundDevice: no audio device; the sound is mixed for nobody");
    return false;
  }
  std::vector<float> silence(kPrimeBytes / sizeof(float), 0.0f);
  SDL_QueueAudio(device, silence.data(), kPrimeBytes);
  SDL_PauseAudioDevice(device, 0);
  return true;
}

bool SoundDevice::isOpen() { return device != 0; }

void SoundDevice::Queue(std::span<const float> stereo) {
  if (!device || SDL_GetQueuedAudioSize(device) > kMaxQueuedBytes) return;
  SDL_QueueAudio(device, stereo.data(), static_cast<Uint32>(stereo.size_bytes()));
}

std::size_t SoundDevice::queuedFrames() { return device ? SDL_GetQueuedAudioSize(device) / kFrameBytes : 0; }

void SoundDevice::Close() {
  if (!device) return;
  SDL_CloseAudioDevice(device);
  device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
