#pragma once
// The time-stretch DSP of a voice pool: its voices' mix played faster or slower at the same
// pitch, through SoundTouch. At the ratio 1 it is bypassed, so an attached stretch costs
// nothing and adds no latency until a game changes the speed.
#include <functional>
#include <memory>

namespace soundtouch {
class SoundTouch;
}

namespace engine {

class TimeStretch {
 public:
  // Mixes `frames` stereo frames of the pool's voices into a zeroed buffer.
  using Pull = std::function<void(float* stereo, int frames)>;

  explicit TimeStretch(int sampleRate);
  ~TimeStretch();

  // Playback speed: 2 plays twice as fast, 0.5 half as fast; kept within [0.25, 4].
  void SetRatio(float ratio);
  float ratio() const { return ratio_; }
  bool bypassed() const { return ratio_ == 1.0f; }

  // Adds `frames` stretched stereo frames to `out`, pulling the voices' mix as it needs it.
  void Render(float* out, int frames, const Pull& pull);
  // Once the pool's voices have ended: adds what the stretcher still holds of them (its
  // latency's worth) to `out`, a block at a time, until nothing is left.
  void Drain(float* out, int frames);
  bool holdsSound() const;

 private:
  std::unique_ptr<soundtouch::SoundTouch> touch_;
  float ratio_ = 1.0f;
  bool flushed_ = true;
};

}  // namespace engine
