/*
 * Names a pool after its identifier and creates its time-stretch on the first request, at the
 * mixer's sample rate.
 */
#include "engine/audio/voice_pool.h"

#include "engine/audio/sound_mixer.h"

namespace engine {

VoicePool::VoicePool(const StandardVoicePoolConfig& config)
    : Object("VoicePool " + std::to_string(config.identifier)), config_(config) {}

void VoicePool::AttachTimeStretch() {
  if (!stretch_) stretch_ = std::make_unique<TimeStretch>(SoundMixer::kSampleRate);
}

}  // namespace engine
