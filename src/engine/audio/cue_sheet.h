#pragma once
// A cue sheet: named cues, each with its sound and whether it loops, kept in our own binary
// format (docs/formats.md, "Cue sheets"). Decoding checks every length against the bytes it
// has, so a truncated or hostile sheet gives a reason and no cues.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/pcm.h"

namespace engine {

struct Cue {
  std::string name;
  bool loop = false;
  std::shared_ptr<const PcmData> pcm;
};

class CueSheet {
 public:
  static constexpr char kMagic[4] = {'Q', 'C', 'U', 'E'};
  static constexpr std::uint32_t kVersion = 1;
  static constexpr int kMaxChannels = 8;

  static std::optional<CueSheet> Decode(std::span<const std::uint8_t> bytes, std::string& error);
  // Nothing, with a reason, for cues the format cannot hold (an empty, long or repeated name,
  // a channel count or rate out of range).
  static std::optional<std::vector<std::uint8_t>> Encode(const std::vector<Cue>& cues, std::string& error);

  const std::vector<Cue>& cues() const { return cues_; }
  const Cue* Find(const std::string& name) const;

 private:
  std::vector<Cue> cues_;
};

}  // namespace engine
