#pragma once
// A standard voice pool: how many cues its players may sound at once, the most channels and the
// highest rate a cue of theirs may have, and its identifier, which players name to use it. A
// playback beyond the voice count waits (Prep) until a voice is free. The sound data is held in
// memory, so the streaming flag is kept but changes nothing.
#include <cstdint>
#include <memory>

#include "engine/audio/time_stretch.h"
#include "engine/object/object.h"

namespace engine {

struct StandardVoicePoolConfig {
  int numVoices = 8;
  int maxChannels = 2;
  int maxSamplingRate = 48000;
  bool streamingFlag = false;
  std::uint32_t identifier = 0;
};

class VoicePool final : public Object {
 public:
  explicit VoicePool(const StandardVoicePoolConfig& config);

  const StandardVoicePoolConfig& config() const { return config_; }
  std::uint32_t identifier() const { return config_.identifier; }
  int numVoices() const { return config_.numVoices; }
  int maxChannels() const { return config_.maxChannels; }
  int maxSamplingRate() const { return config_.maxSamplingRate; }
  bool streamingFlag() const { return config_.streamingFlag; }

  // Puts the time-stretch DSP on the pool's output; attaching it again keeps the one there.
  void AttachTimeStretch();
  TimeStretch* timeStretch() const { return stretch_.get(); }

 private:
  StandardVoicePoolConfig config_;
  std::unique_ptr<TimeStretch> stretch_;
};

}  // namespace engine
