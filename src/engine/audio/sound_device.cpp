#include "engine/audio/sound_device.h"

#include <SDL.h>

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

}  // namespace

bool SoundDevice::Open() {
  if (device) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Debug::LogWarning(std::string("SoundDevice: no audio: ") + SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = SoundMixer::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!device) {
    Debug::LogWarning(std::string("SoundDevice: no audio device: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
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

void SoundDevice::Close() {
  if (!device) return;
  SDL_CloseAudioDevice(device);
  device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
