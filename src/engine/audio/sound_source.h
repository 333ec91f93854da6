#pragma once
// A player of cues on a scene object: which cue of which cue sheet it plays, whether it loops,
// its volume and the voice pool its player uses. Each Play starts one more playback (earlier
// ones go on) and returns its id; Stop, Pause and the volume act on all of them. The status
// sums them up: Error after a Play that could not start, Stop with none, Playing while one
// plays (paused ones included), Prep while they wait for a voice, PlayEnd once all ended.
//
// 3D positioning is kept as a setting; this engine has no listener, so a positioned source
// mixes as a plain one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound_mixer.h"
#include "engine/loop/behaviour.h"

namespace engine {

class SoundSource : public Behaviour {
 public:
  enum class Status { Stop = 0, Prep = 1, Playing = 2, PlayEnd = 3, Error = 4 };

  SoundSource();

  std::string cueSheet;
  std::string cueName;
  bool loop = false;
  bool use3dPositioning = true;

  float volume() const { return control_->volume; }
  void SetVolume(float volume);
  std::uint32_t voicePoolId() const { return voicePoolId_; }
  void SetVoicePoolId(std::uint32_t id) { voicePoolId_ = id; }

  // The id of the new playback, or SoundMixer::kInvalidPlayback (logged, status Error) when
  // the cue sheet, the cue or the voice pool is missing or the pool cannot play the cue.
  std::uint32_t Play();
  void Stop();
  void Pause(bool pause);
  bool paused() const { return control_->paused; }
  Status status() const;
  // The playbacks started since the last Stop that have not been stopped by id.
  std::size_t playingCount() const;

  void Transfer(Fields& fields) override;

 protected:
  void OnDestroy() override;

 private:
  std::uint32_t Fail(const std::string& why);
  // Forgets the ended playbacks, so that a source played again and again keeps no records.
  void Prune();

  std::shared_ptr<PlaybackControl> control_;
  std::uint32_t voicePoolId_ = 0;
  std::vector<std::uint32_t> playbacks_;
  bool error_ = false;
};

}  // namespace engine
