#pragma once
// The plain player of one clip: Play starts it from the beginning, Stop ends it, and it stops
// by itself once the clip's length has passed on the frame clock. While it plays, the sound
// layer's mixer pulls its sound.
#include <span>

#include "engine/audio/clip.h"
#include "engine/audio/sound_mixer.h"
#include "engine/loop/behaviour.h"
#include "engine/object/ref.h"

namespace engine {

class AudioSource : public Behaviour, public PcmSource {
 public:
  ~AudioSource() override;

  Ref<AudioClip> clip;
  float volume = 1;
  bool loop = false;

  void Play();
  void Stop();
  // True from Play until Stop, the clip's end (without loop), or the clip going away.
  bool isPlaying() const { return playing_ && clip; }
  // Seconds into the clip.
  float time() const { return time_; }

  // Adds the next `stereo.size() / 2` interleaved stereo frames of this source's sound at
  // `sampleRate` (the clip resampled linearly, mono to both sides, volume applied) and moves its
  // sound on by as much; nothing while it does not play.
  void MixInto(std::span<float> stereo, int sampleRate) override;

  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Transfer(Fields& fields) override;

 private:
  bool playing_ = false;
  float time_ = 0;
  double mixed_ = 0;  // clip frames already mixed out, fractional
};

}  // namespace engine
