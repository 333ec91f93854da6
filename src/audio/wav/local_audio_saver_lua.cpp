// LocalAudioSaver as scripts see it: New(baseFolder); files are strings of bytes.
#include "audio/wav/local_audio_saver.h"
#include "engine/lua/bind.h"

namespace {

const engine::lua::Registration<LocalAudioSaver> localAudioSaver("LocalAudioSaver", [](engine::lua::ClassBuilder<LocalAudioSaver>& cls) {
  cls.Constructor<std::string>()
      .Method("IsExsitAudioFile", &LocalAudioSaver::IsExsitAudioFile)
      .Method("FileToBytes", &LocalAudioSaver::FileToBytes)
      .Method("ByteToFile", &LocalAudioSaver::ByteToFile)
      .Method("DeleteOutOdData", &LocalAudioSaver::DeleteOutOdData);
});

}  // namespace
