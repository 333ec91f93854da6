/*
 * Turns elapsed time into whole sound frames and drives the shared mixer with them, once per pass
 * of the player loop. The fraction of a frame left over is carried to the next call, so rounding
 * does not add up to drift.
 */
#include "engine/audio/sound_output.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/sound_capture.h"
#include "engine/audio/sound_device.h"
#include "engine/audio/sound_mixer.h"
#include "engine/loop/player_loop.h"
#include "engine/loop/time.h"

namespace engine {
namespace {

struct OutputState {
  double pending = 0;
  std::uint64_t rendered = 0;
  std::vector<float> block;
};

OutputState& S() {
  static OutputState* state = new OutputState();
  return *state;
}

// Before the behaviours' Update, so that what ended during the frame's time shows in it.
const LoopStep step(PlayerLoop::Phase::Poll, [] { SoundOutput::Advance(Time::unscaledDeltaTime()); });
const LoopTeardown reset(PlayerLoop::Teardown::Made, [] { SoundOutput::Reset(); });

}  // namespace

void SoundOutput::Advance(double seconds) {
  OutputState& s = S();
  // Written as a negation so that NaN is turned away along with zero and negative times.
  if (!(seconds > 0)) return;
  s.pending += seconds * SoundMixer::kSampleRate;
  // 0.01001 seconds is 480.48 frames: 480 are rendered and 0.48 stays pending.
  std::size_t frames = static_cast<std::size_t>(std::floor(s.pending));
  s.pending -= static_cast<double>(frames);
  SoundMixer& mixer = SoundMixer::Shared();
  // Silence that nobody records or hears costs a frame nothing.
  if (mixer.idle() && !SoundCapture::recording() && !SoundDevice::isOpen()) {
    mixer.Rest();
    s.rendered += frames;
    return;
  }
  while (frames > 0) {
    const std::size_t n = std::min(frames, kBlockFrames);
    // Render adds to the block, so the last one must be cleared; 2500 frames go out as 1024, 1024
    // and 452.
    s.block.assign(n * 2, 0.0f);
    mixer.Render(s.block);
    if (SoundCapture::recording()) SoundCapture::Write(s.block);
    if (SoundDevice::isOpen()) SoundDevice::Queue(s.block);
    s.rendered += n;
    frames -= n;
  }
}

std::uint64_t SoundOutput::renderedFrames() { return S().rendered; }

void SoundOutput::Reset() {
  S().pending = 0;
  S().rendered = 0;
}

}  // namespace engine
