// engine.SoundSource and engine.VoicePool as scripts see them: a source's settings (its saved
// fields, the volume and voice pool), its playbacks and status; a pool's configuration.
#include "engine/audio/sound_source.h"
#include "engine/audio/voice_pool.h"
#include "engine/lua/bind.h"

namespace {

using engine::SoundSource;
using engine::VoicePool;

const engine::lua::Registration<SoundSource, engine::Behaviour> soundSource("engine.SoundSource", [](engine::lua::ClassBuilder<SoundSource>& cls) {
  // Status goes out as a plain int, so the Enum table must keep the numbers of
  // SoundSource::Status. Volume is set through SetVolume, so a negative value from a script
  // becomes 0. A Play that fails returns SoundMixer::kInvalidPlayback, 4294967295, rather than
  // nil.
  cls.Property("volume", &SoundSource::volume, &SoundSource::SetVolume)
      .Property("voicePoolId", &SoundSource::voicePoolId, &SoundSource::SetVoicePoolId)
      .Property("status", [](const SoundSource& s) { return static_cast<int>(s.status()); })
      .Property("paused", &SoundSource::paused)
      .Method("Play", &SoundSource::Play)
      .Method("Stop", &SoundSource::Stop)
      .Method("Pause", &SoundSource::Pause)
      .Enum("Status", {{"Stop", 0}, {"Prep", 1}, {"Playing", 2}, {"PlayEnd", 3}, {"Error", 4}});
});

const engine::lua::Registration<VoicePool, engine::Object> voicePool("engine.VoicePool", [](engine::lua::ClassBuilder<VoicePool>& cls) {
  // No property here is given a setter; a pool gets its values from the configuration it is
  // created with. hasTimeStretch tells only that the pool has a stretcher, and stays true while
  // that stretcher is bypassed.
  cls.Property("identifier", &VoicePool::identifier)
      .Property("numVoices", &VoicePool::numVoices)
      .Property("maxChannels", &VoicePool::maxChannels)
      .Property("maxSamplingRate", &VoicePool::maxSamplingRate)
      .Property("streamingFlag", &VoicePool::streamingFlag)
      .Property("hasTimeStretch", [](const VoicePool& p) { return p.timeStretch() != nullptr; });
});

}  // namespace
