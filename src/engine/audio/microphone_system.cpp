// The desktop's capture devices through SDL2's queued capture: the main thread takes what the
// device has gathered once per frame, so no callback thread touches our state.
#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/audio/microphone_device.h"
#include "engine/log/log.h"

namespace engine {
namespace {

// SDL's audio subsystem, held while anything here uses it.
class AudioSubsystem {
 public:
  // SDL counts these initializations, so each holder has its own and the subsystem stays up until
  // the last one quits.
  AudioSubsystem() : ready_(SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    if (!ready_) Debug::LogError(std::string("Microphone: the audio system did not start: ") + SDL_GetError());
  }
  ~AudioSubsystem() {
    if (ready_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  // A copy would quit the subsystem a second time for one initialization.
  AudioSubsystem(const AudioSubsystem&) = delete;
  AudioSubsystem& operator=(const AudioSubsystem&) = delete;
  bool ready() const { return ready_; }

 private:
  bool ready_;
};

class SystemDevice : public MicrophoneDevice {
 public:
  explicit SystemDevice(std::string name) : name_(std::move(name)) {}
  // Runs before the members are destroyed, so the device closes while audio_ still holds the
  // subsystem.
  ~SystemDevice() override { End(); }

  bool Begin(int frequency) override {
    if (!audio_.ready()) return false;
    SDL_AudioSpec want{};
    want.freq = frequency;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec got{};
    // The 1 asks for capture and the final 0 allows no changes, so SDL converts to mono float at
    // the wanted rate. With no callback set, the samples queue up for Read.
    device_ = SDL_OpenAudioDevice(name_.c_str(), 1, &want, &got, 0);
    if (device_ == 0) {
      Debug::LogError("Microphone: cannot open \"" + name_ + "\": " + SDL_GetError());
      return false;
    }
    // SDL opens devices paused; this starts the capture.
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }
  void End() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  void Read(std::vector<float>& out, std::size_t limit) override {
    if (device_ == 0) return;
    std::size_t available = SDL_GetQueuedAudioSize(device_) / sizeof(float);
    // Whatever exceeds the limit stays queued for the next call: with 800 samples waiting and a
    // limit of 500, 300 remain.
    std::size_t take = std::min(available, limit);
    std::size_t at = out.size();
    out.resize(at + take);
    Uint32 got = SDL_DequeueAudio(device_, out.data() + at, static_cast<Uint32>(take * sizeof(float)));
    // Shrinks to what was really dequeued, so no zero padding passes for sound.
    out.resize(at + got / sizeof(float));
  }

 private:
  AudioSubsystem audio_;
  std::string name_;
  SDL_AudioDeviceID device_ = 0;
};

class SystemBackend : public MicrophoneBackend {
 public:
  std::vector<std::string> Names() override {
    std::vector<std::string> names;
    if (!audio_.ready()) return names;
    const int count = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < count; ++i)
      if (const char* name = SDL_GetAudioDeviceName(i, 1)) names.emplace_back(name);
    return names;
  }
  // Opens nothing yet, so an unusable name shows up only when Begin fails.
  std::unique_ptr<MicrophoneDevice> Open(const std::string& name) override { return std::make_unique<SystemDevice>(name); }

 private:
  AudioSubsystem audio_;
};

}  // namespace

std::unique_ptr<MicrophoneBackend> SystemMicrophones() { return std::make_unique<SystemBackend>(); }

}  // namespace engine
