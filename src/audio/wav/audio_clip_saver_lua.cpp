// AudioClipSaver as scripts see it: New(capacity) makes a cache; MicrophoneManager's Saver is
// the manager's own.
#include "audio/wav/audio_clip_saver.h"
#include "engine/lua/bind.h"

namespace {

const engine::lua::Registration<AudioClipSaver> audioClipSaver("AudioClipSaver", [](engine::lua::ClassBuilder<AudioClipSaver>& cls) {
  cls.Constructor<std::int32_t>()
      .Method("AddAudioClip", &AudioClipSaver::AddAudioClip)
      .Method("GetAudioClip", &AudioClipSaver::GetAudioClip)
      .Method("Disposed", &AudioClipSaver::Disposed);
});

}  // namespace
