// engine.AudioSource as scripts see it; clip, volume and loop are its saved fields.
#include "engine/audio/audio_source.h"
#include "engine/lua/bind.h"

namespace engine::lua {
namespace {

const Registration<AudioSource, Behaviour> audioSource("engine.AudioSource", [](ClassBuilder<AudioSource>& cls) {
  cls.Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop)
      .Property("isPlaying", &AudioSource::isPlaying)
      .Property("time", &AudioSource::time);
});

}  // namespace
}  // namespace engine::lua
