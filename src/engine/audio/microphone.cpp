/*
 * Runs at most one recording at a time, held with the chosen backend in one shared state. Start
 * opens a device and a clip and stores both; Poll then moves samples from the device into the
 * clip, once per frame and before each question about state or position. Finish is the one way a
 * stored recording ends, whether by End, a new Start, a change of backend, a full clip or a world
 * teardown.
 */
#include "engine/audio/microphone.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/loop/player_loop.h"
#include "engine/object/ref.h"

namespace engine {
namespace {

struct Recording {
  std::string device;
  std::unique_ptr<MicrophoneDevice> input;
  Ref<AudioClip> clip;
  bool loop = false;
  int position = 0;
};

struct State {
  std::unique_ptr<MicrophoneBackend> backend;
  Recording recording;
  std::vector<float> incoming;
};

State& S() {
  static State* state = new State();
  return *state;
}

MicrophoneBackend& Backend() {
  State& s = S();
  if (!s.backend) s.backend = SystemMicrophones();
  return *s.backend;
}

// An empty name matches whichever device is recording; without a recording no name matches.
bool Names(const std::string& deviceName) {
  const Recording& r = S().recording;
  return r.input && (deviceName.empty() || deviceName == r.device);
}

// Only the recording is reset; the backend stays, and the clip is left to whoever uses it.
void Finish() {
  Recording& r = S().recording;
  if (r.input) r.input->End();
  r = Recording();
}

const LoopStep poll(PlayerLoop::Phase::Poll, [] { Microphone::Poll(); });
// A fresh world has no recording; the chosen devices stay.
const LoopTeardown teardown(PlayerLoop::Teardown::Made, [] { Finish(); });

}  // namespace

std::vector<std::string> Microphone::devices() { return Backend().Names(); }

AudioClip* Microphone::Start(const std::string& deviceName, bool loop, int lengthSec, int frequency) {
  // Comes before the checks, so a Start that fails has still ended the earlier recording.
  Finish();
  std::vector<std::string> names = Backend().Names();
  if (names.empty()) {
    Debug::LogError("Microphone.Start: there is no microphone");
    return nullptr;
  }
  const std::string name = deviceName.empty() ? names.front() : deviceName;
  if (std::find(names.begin(), names.end(), name) == names.end()) {
    Debug::LogError("Microphone.Start: no microphone named \"" + name + "\"");
    return nullptr;
  }
  if (lengthSec < 1 || frequency < 1) {
    Debug::LogError("Microphone.Start: the length (" + std::to_string(lengthSec) + " s) and the frequency (" +
                    std::to_string(frequency) + " Hz) must be at least 1");
    return nullptr;
  }
  std::unique_ptr<MicrophoneDevice> input = Backend().Open(name);
  // The device begins before the clip is made, so a device that cannot start leaves no unused clip
  // behind.
  if (!input || !input->Begin(frequency)) return nullptr;
  AudioClip* clip = AudioClip::Create("Microphone", lengthSec * frequency, 1, frequency);
  if (!clip) {
    input->End();
    return nullptr;
  }
  Recording& r = S().recording;
  r.device = name;
  r.input = std::move(input);
  r.clip = clip;
  r.loop = loop;
  return clip;
}

void Microphone::End(const std::string& deviceName) {
  if (Names(deviceName)) Finish();
}

bool Microphone::IsRecording(const std::string& deviceName) {
  Poll();
  return Names(deviceName);
}

// Once a clip without looping is full, the poll here ends the recording, so the answer is 0 and
// not the clip's length.
int Microphone::GetPosition(const std::string& deviceName) {
  Poll();
  return Names(deviceName) ? S().recording.position : 0;
}

void Microphone::Use(std::unique_ptr<MicrophoneBackend> backend) {
  Finish();
  // Null means no devices; a null stored here would make Backend() pick the system's devices
  // again.
  S().backend = backend ? std::move(backend) : NoMicrophones();
}

void Microphone::Poll() {
  State& s = S();
  Recording& r = s.recording;
  if (!r.input) return;
  AudioClip* clip = r.clip.get();
  if (!clip) {
    Finish();
    return;
  }
  const std::size_t capacity = static_cast<std::size_t>(clip->samples());
  // Without looping nothing past the clip's end is taken; looping keeps at most one clip's worth.
  const std::size_t room = r.loop ? capacity : capacity - static_cast<std::size_t>(r.position);
  s.incoming.clear();
  r.input->Read(s.incoming, room);
  std::span<const float> rest(s.incoming);
  while (!rest.empty()) {
    // With a looping clip of 16000 samples at position 15900, 300 new samples split in two: 100
    // fill the end, the position returns to 0, and 200 go to the start.
    std::size_t fits = std::min(rest.size(), capacity - static_cast<std::size_t>(r.position));
    clip->SetData(rest.first(fits), r.position);
    rest = rest.subspan(fits);
    r.position += static_cast<int>(fits);
    if (static_cast<std::size_t>(r.position) < capacity) continue;
    if (!r.loop) {
      // A full clip ends the recording; the samples stay in the clip.
      Finish();
      return;
    }
    r.position = 0;
  }
}

}  // namespace engine
