// WavUtil as scripts see it: files are strings of bytes. GetWav returns the file (its first
// `length` bytes when trimmed) and the length.
#include "audio/wav/wav_util.h"
#include "engine/lua/bind.h"

namespace {

struct WavUtilClass {};

const engine::lua::Registration<WavUtilClass> wavUtil("WavUtil", [](engine::lua::ClassBuilder<WavUtilClass>& cls) {
  cls.StaticProperty("HeaderSize", [] { return WavUtil::HeaderSize; })
      .StaticProperty("RescaleFactor", [] { return WavUtil::RescaleFactor; })
      .Static("GetWav", [](engine::AudioClip* clip, engine::lua::Out<std::uint32_t>& length, bool trim) {
        return WavUtil::GetWav(clip, length.value, trim);
      })
      .Static("ToAudioClip", [](const Bytes& fileBytes, int offsetSamples, const std::string& name) {
        return WavUtil::ToAudioClip(fileBytes, offsetSamples, name);
      });
});

}  // namespace
