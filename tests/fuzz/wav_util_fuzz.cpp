// Voice-message files as they come back from the file service: whatever reads is a clip whose
// samples are whole frames, and a mono clip written again reads back at 16-bit precision.
#include <cmath>
#include <cstdint>
#include <string>

#include "audio/wav/wav_util.h"
#include "engine/audio/clip_pcm.h"
#include "fuzz_check.h"

namespace {

// Clips are engine objects and go back through the engine; a run makes up to two, and one kept per
// input would fill memory over a long session.
void Free(engine::AudioClip* clip) { engine::Object::DestroyImmediate(clip); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QuietLog();
  // Bounds the work of one run: inputs above 262144 bytes are passed over.
  if (size > 256 * 1024) return 0;
  engine::AudioClip* clip = WavUtil::ToAudioClip(Bytes(data, data + size), 0, "fuzz");
  // A refusal is a valid outcome and leaves no clip to free.
  if (!clip) return 0;
  FUZZ_CHECK(clip->channels() >= 1 && clip->frequency() >= 1 && clip->samples() >= 1, "the clip has a shape");
  FUZZ_CHECK(clip->data().size() == static_cast<std::size_t>(clip->samples()) * static_cast<std::size_t>(clip->channels()),
             "the samples are whole frames");
  for (float s : clip->data()) FUZZ_CHECK(std::isfinite(s), "a sample is a number");

  std::uint32_t length = 0;
  const Bytes written = WavUtil::GetWav(clip, length, false);
  // Must hold before the range below is built, since begin() + length past the end would be
  // undefined.
  FUZZ_CHECK(length <= written.size(), "the written length lies inside the array");
  if (clip->channels() == 1) {
    engine::AudioClip* back = WavUtil::ToAudioClip(Bytes(written.begin(), written.begin() + length), 0, "back");
    FUZZ_CHECK(back, "a written mono clip reads");
    FUZZ_CHECK(back->frequency() == clip->frequency() && back->samples() == clip->samples(), "the shape is kept");
    // The comparison is exact, so the expected value repeats the same truncation to 16 bits and
    // the same division.
    for (std::size_t i = 0; i < clip->data().size(); ++i)
      FUZZ_CHECK(back->data()[i] == static_cast<float>(engine::TruncatedPcm16(clip->data()[i])) / WavUtil::RescaleFactor,
                 "each sample comes back at 16-bit precision");
    Free(back);
  }
  Free(clip);
  return 0;
}
