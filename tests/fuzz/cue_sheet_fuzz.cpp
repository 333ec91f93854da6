// Cue sheets from bundles and downloads: whatever decodes encodes again to as many bytes, and
// those decode to the same cues.
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/cue_sheet.h"
#include "fuzz_check.h"

namespace {

// Decodes the input as a cue sheet, checks each cue, then encodes and decodes it again and
// compares the two sheets with SameCues. That comparison goes by position and includes names, loop
// flags and sample data, so reordered cues count as different.
bool SameCues(const engine::CueSheet& a, const engine::CueSheet& b) {
  if (a.cues().size() != b.cues().size()) return false;
  for (std::size_t i = 0; i < a.cues().size(); ++i) {
    const engine::Cue& x = a.cues()[i];
    const engine::Cue& y = b.cues()[i];
    if (x.name != y.name || x.loop != y.loop || x.pcm->channels != y.pcm->channels ||
        x.pcm->sampleRate != y.pcm->sampleRate || x.pcm->samples != y.pcm->samples)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QuietLog();
  if (size > 256 * 1024) return 0;
  std::string error;
  const std::optional<engine::CueSheet> sheet = engine::CueSheet::Decode(std::span(data, size), error);
  if (!sheet) {
    FUZZ_CHECK(!error.empty(), "a refused sheet has a reason");
    return 0;
  }
  for (const engine::Cue& cue : sheet->cues()) {
    // The null test comes first because the rest reads through pcm. With two channels, 6 samples
    // are three whole frames and pass, while 7 fail.
    FUZZ_CHECK(cue.pcm && cue.pcm->samples.size() % static_cast<std::size_t>(cue.pcm->channels) == 0,
               "a cue's samples are whole frames");
    FUZZ_CHECK(sheet->Find(cue.name) == &cue, "a cue is found by its name");
  }
  const std::optional<std::vector<std::uint8_t>> encoded = engine::CueSheet::Encode(sheet->cues(), error);
  FUZZ_CHECK(encoded, "a decoded sheet encodes");
  FUZZ_CHECK(encoded->size() == size, "the encoded sheet is as long as the one read");
  const std::optional<engine::CueSheet> again = engine::CueSheet::Decode(*encoded, error);
  FUZZ_CHECK(again && SameCues(*sheet, *again), "the encoded sheet decodes to the same cues");
  // Compares the two encodings, not the raw input, of which only the length has to match. A failed
  // encode is an empty optional and so differs from encoded.
  FUZZ_CHECK(engine::CueSheet::Encode(again->cues(), error) == encoded, "encoding what was decoded is stable");
  return 0;
}
