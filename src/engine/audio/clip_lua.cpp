// engine.AudioClip as scripts see it. Samples travel as sequences of numbers: GetData returns
// the interleaved samples from a sample frame on, SetData writes a sequence from one on.
#include "engine/audio/clip.h"
#include "engine/lua/bind.h"

namespace engine::lua {
namespace {

const Registration<AudioClip, Object> audioClip("engine.AudioClip", [](ClassBuilder<AudioClip>& cls) {
  cls.Static("Create", [](const std::string& name, int lengthSamples, int channels, int frequency, bool stream) {
        return AudioClip::Create(name, lengthSamples, channels, frequency);
      })
      .Property("frequency", &AudioClip::frequency)
      .Property("channels", &AudioClip::channels)
      .Property("samples", &AudioClip::samples)
      .Property("length", &AudioClip::length)
      .Method("GetData", [](const AudioClip& clip, int offsetSamples) {
        std::vector<float> data;
        if (offsetSamples >= 0 && offsetSamples <= clip.samples())
          data.resize(static_cast<std::size_t>(clip.samples() - offsetSamples) * static_cast<std::size_t>(clip.channels()));
        clip.GetData(data, offsetSamples);
        return data;
      })
      .Method("SetData", [](AudioClip& clip, const std::vector<float>& data, int offsetSamples) {
        return clip.SetData(data, offsetSamples);
      });
});

}  // namespace
}  // namespace engine::lua
