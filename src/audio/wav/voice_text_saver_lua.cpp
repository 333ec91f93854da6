// VoiceTextSaver as scripts see it: New(capacity); TryGet returns the flag and the text.
#include "audio/wav/voice_text_saver.h"
#include "engine/lua/bind.h"

namespace {

const engine::lua::Registration<VoiceTextSaver> voiceTextSaver("VoiceTextSaver", [](engine::lua::ClassBuilder<VoiceTextSaver>& cls) {
  cls.Constructor<std::int32_t>()
      .Method("Save", &VoiceTextSaver::Save)
      .Method("TryGet", [](const VoiceTextSaver& s, const std::string& clipName, engine::lua::Out<std::string>& txt) {
        return s.TryGet(clipName, txt.value);
      })
      .Method("Disposed", &VoiceTextSaver::Disposed);
});

}  // namespace
