#pragma once
// The plain player of one clip: Play starts it from the beginning, Stop ends it, and it stops
// by itself once the clip's length has passed on the frame clock.
#include "engine/audio/clip.h"
#include "engine/loop/behaviour.h"
#include "engine/object/ref.h"

namespace engine {

class AudioSource : public Behaviour {
 public:
  Ref<AudioClip> clip;
  float volume = 1;
  bool loop = false;

  void Play();
  void Stop();
  // True from Play until Stop, the clip's end (without loop), or the clip going away.
  bool isPlaying() const { return playing_ && clip; }
  // Seconds into the clip.
  float time() const { return time_; }

  void Update() override;
  void OnDisable() override;
  void Transfer(Fields& fields) override;

 private:
  bool playing_ = false;
  float time_ = 0;
};

}  // namespace engine
