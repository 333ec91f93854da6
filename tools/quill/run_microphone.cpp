// quill run --mic FILE|tone|none: what the microphone hears in a run. A WAV file plays once
// (mixed to one channel), a tone plays for as long as it records, none leaves no device.
// Without the option the desktop's capture devices are used.
#include <fstream>
#include <iterator>

#include "audio/wav/wav_util.h"
#include "commands.h"
#include "engine/audio/microphone.h"

bool UseMicrophone(const std::string& choice, std::string& error) {
  if (choice == "tone") {
    engine::Microphone::Use(engine::SimulatedToneMicrophone());
    return true;
  }
  if (choice == "none") {
    engine::Microphone::Use(engine::NoMicrophones());
    return true;
  }
  std::ifstream in(choice, std::ios::binary);
  if (!in) {
    error = "--mic wants a WAV file, tone or none; cannot read '" + choice + "'";
    return false;
  }
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  engine::AudioClip* clip = WavUtil::ToAudioClip(bytes, 0, choice);
  if (!clip) {
    error = "--mic: '" + choice + "' is not a WAV file of 8, 16, 24 or 32 bits";
    return false;
  }
  const std::vector<float>& data = clip->data();
  const auto channels = static_cast<std::size_t>(clip->channels());
  std::vector<float> mono(data.size() / channels);
  for (std::size_t i = 0; i < mono.size(); ++i) {
    float sum = 0;
    for (std::size_t c = 0; c < channels; ++c) sum += data[i * channels + c];
    mono[i] = sum / static_cast<float>(channels);
  }
  const int rate = clip->frequency();
  engine::Object::DestroyImmediate(clip);
  engine::Microphone::Use(engine::SimulatedMicrophone("Simulated " + choice, std::move(mono), rate));
  return true;
}
