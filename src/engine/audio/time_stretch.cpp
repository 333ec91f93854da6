/*
 * Changes the tempo of a stereo stream through SoundTouch. Render pulls input until a block of
 * output is ready, and Drain lets out what remains once input has stopped; flushed_ tells each
 * which of them ran last.
 */
#include "engine/audio/time_stretch.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <vector>

namespace engine {
namespace {
constexpr int kPullFrames = 256;
// Enough pulls for the stretcher's start-up latency at the slowest ratio; bounds the loop.
constexpr int kMaxPulls = 4096;
}  // namespace

TimeStretch::TimeStretch(int sampleRate) : touch_(std::make_unique<soundtouch::SoundTouch>()) {
  touch_->setSampleRate(static_cast<unsigned>(sampleRate));
  touch_->setChannels(2);
}

TimeStretch::~TimeStretch() = default;

void TimeStretch::SetRatio(float ratio) {
  ratio = std::clamp(ratio, 0.25f, 4.0f);
  if (ratio == ratio_) return;
  if (ratio == 1.0f) touch_->clear();
  ratio_ = ratio;
  touch_->setTempo(ratio);
}

void TimeStretch::Render(float* out, int frames, const Pull& pull) {
  // Serves as both pull input and output block, so it takes the larger size.
  std::vector<float> buffer(static_cast<std::size_t>(std::max(frames, kPullFrames)) * 2);
  if (bypassed()) {
    std::fill(buffer.begin(), buffer.begin() + frames * 2, 0.0f);
    pull(buffer.data(), frames);
    for (int i = 0; i < frames * 2; ++i) out[i] += buffer[static_cast<std::size_t>(i)];
    return;
  }
  if (flushed_) {
    // Leftovers of the drained sound must not run into the new one.
    touch_->clear();
    flushed_ = false;
  }
  // At ratio 2, 1024 output frames use about 2048 input frames, or eight pulls.
  for (int pulls = 0; static_cast<int>(touch_->numSamples()) < frames && pulls < kMaxPulls; ++pulls) {
    std::fill(buffer.begin(), buffer.begin() + kPullFrames * 2, 0.0f);
    pull(buffer.data(), kPullFrames);
    touch_->putSamples(buffer.data(), kPullFrames);
  }
  const int got = static_cast<int>(touch_->receiveSamples(buffer.data(), static_cast<unsigned>(frames)));
  for (int i = 0; i < got * 2; ++i) out[i] += buffer[static_cast<std::size_t>(i)];
}

void TimeStretch::Drain(float* out, int frames) {
  // Flushing pushes the remaining input through, so it is done once per tail.
  if (!flushed_) {
    touch_->flush();
    flushed_ = true;
  }
  std::vector<float> buffer(static_cast<std::size_t>(frames) * 2);
  const int got = static_cast<int>(touch_->receiveSamples(buffer.data(), static_cast<unsigned>(frames)));
  for (int i = 0; i < got * 2; ++i) out[i] += buffer[static_cast<std::size_t>(i)];
}

// Before a flush, input may still sit unprocessed, which numSamples does not count.
bool TimeStretch::holdsSound() const { return !flushed_ || touch_->numSamples() > 0; }

}  // namespace engine
