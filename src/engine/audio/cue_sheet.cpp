/*
 * Turns cues into one binary sheet and back. Both directions pass each cue through the same check,
 * with a set of the names seen so far, so the limits on names, channels and rates are equal for
 * reading and writing. Decode walks the bytes with one offset and compares each length with what
 * is left before it uses it; Encode grows its buffer cue by cue. Samples are 16-bit in the sheet
 * and float in memory. A failure fills the caller's error text and returns nothing, so no partial
 * result gets out.
 */
#include "engine/audio/cue_sheet.h"

#include <cstring>
#include <set>

#include "engine/asset/little_endian.h"
#include "engine/audio/wave_file.h"

namespace engine {
namespace {

using little_endian::ReadU16;
using little_endian::ReadU32;

constexpr std::size_t kHeader = 12;     // magic, version, cue count
// Two zero bytes sit between the channel count and the rate, which makes 1 + 1 + 2 + 4 + 4 = 12.
constexpr std::size_t kCueHeader = 12;  // flags, channels, rate, frames (after the name)
constexpr std::size_t kMaxName = 255;
constexpr std::uint8_t kLoopFlag = 1;

// The rate is 64 bits wide so that the unsigned value from a sheet and the signed one from a
// PcmData both arrive unchanged: 4000000000 is refused as too high instead of turning negative.
bool CheckCue(const std::string& name, int channels, std::int64_t rate, std::set<std::string>& seen, std::string& error) {
  if (name.empty() || name.size() > kMaxName) {
    error = "a cue name must have 1 to 255 bytes, not " + std::to_string(name.size());
    return false;
  }
  if (!seen.insert(name).second) {
    error = "the cue '" + name + "' is there twice";
    return false;
  }
  if (channels < 1 || channels > CueSheet::kMaxChannels) {
    error = "the cue '" + name + "' has " + std::to_string(channels) + " channels";
    return false;
  }
  if (rate < 1000 || rate > 384000) {
    error = "the cue '" + name + "' plays at " + std::to_string(rate) + " Hz";
    return false;
  }
  return true;
}

}  // namespace

// The pointer leads into this sheet's own vector, so it must not outlive the sheet.
const Cue* CueSheet::Find(const std::string& name) const {
  for (const Cue& cue : cues_)
    if (cue.name == name) return &cue;
  return nullptr;
}

std::optional<CueSheet> CueSheet::Decode(std::span<const std::uint8_t> bytes, std::string& error) {
  const unsigned char* p = bytes.data();
  const std::size_t size = bytes.size();
  if (size < kHeader || std::memcmp(p, kMagic, 4) != 0) {
    error = "not a cue sheet (no \"QCUE\" at its start)";
    return std::nullopt;
  }
  if (ReadU32(p + 4) != kVersion) {
    error = "cue sheet version " + std::to_string(ReadU32(p + 4)) + " is not " + std::to_string(kVersion);
    return std::nullopt;
  }
  const std::uint32_t count = ReadU32(p + 8);
  CueSheet sheet;
  std::set<std::string> seen;
  std::size_t at = kHeader;
  for (std::uint32_t i = 0; i < count; ++i) {
    // The offset only advances after a length check, so it never passes the size and this unsigned
    // difference cannot wrap.
    if (size - at < 2) {
      error = "cue " + std::to_string(i) + " of " + std::to_string(count) + " is cut off";
      return std::nullopt;
    }
    const std::size_t nameLength = ReadU16(p + at);
    // The name may claim up to 65535 bytes here; CheckCue applies the limit of 255 once the bytes
    // are known to exist.
    if (size - at - 2 < nameLength + kCueHeader) {
      error = "cue " + std::to_string(i) + " of " + std::to_string(count) + " is cut off";
      return std::nullopt;
    }
    std::string name(reinterpret_cast<const char*>(p + at + 2), nameLength);
    const unsigned char* h = p + at + 2 + nameLength;
    const std::uint8_t flags = h[0];
    const int channels = h[1];
    const std::uint32_t rate = ReadU32(h + 4);
    const std::uint64_t frames = ReadU32(h + 8);
    if (!CheckCue(name, channels, rate, seen, error)) return std::nullopt;
    at += 2 + nameLength + kCueHeader;
    // CheckCue has capped the channels at 8, so the largest product, 4294967295 x 8 x 2, fits
    // easily in 64 bits. Testing it before the resize keeps a false frame count from asking for
    // memory the sheet cannot fill.
    const std::uint64_t sampleBytes = frames * static_cast<std::uint64_t>(channels) * 2;
    if (sampleBytes > size - at) {
      error = "the samples of the cue '" + name + "' are cut off";
      return std::nullopt;
    }
    auto pcm = std::make_shared<PcmData>();
    pcm->channels = channels;
    pcm->sampleRate = static_cast<int>(rate);
    pcm->samples.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    // Dividing by 32768 maps -32768 to -1.0, 16384 to 0.5 and 32767 to just under 1.0.
    for (std::size_t s = 0; s < pcm->samples.size(); ++s)
      pcm->samples[s] = static_cast<std::int16_t>(ReadU16(p + at + s * 2)) / 32768.0f;
    at += static_cast<std::size_t>(sampleBytes);
    sheet.cues_.push_back({std::move(name), (flags & kLoopFlag) != 0, std::move(pcm)});
  }
  if (at != size) {
    error = std::to_string(size - at) + " bytes follow the last cue";
    return std::nullopt;
  }
  return sheet;
}

std::optional<std::vector<std::uint8_t>> CueSheet::Encode(const std::vector<Cue>& cues, std::string& error) {
  using little_endian::WriteU16;
  using little_endian::WriteU32;
  std::vector<std::uint8_t> out(kHeader);
  std::memcpy(out.data(), kMagic, 4);
  WriteU32(out.data() + 4, kVersion);
  WriteU32(out.data() + 8, static_cast<std::uint32_t>(cues.size()));
  std::set<std::string> seen;
  for (const Cue& cue : cues) {
    if (!cue.pcm) {
      error = "the cue '" + cue.name + "' has no sound";
      return std::nullopt;
    }
    const PcmData& pcm = *cue.pcm;
    if (!CheckCue(cue.name, pcm.channels, pcm.sampleRate, seen, error)) return std::nullopt;
    // The sheet stores the frame count in 32 bits, so a longer sound would lose its upper bits.
    if (pcm.frames() > 0xFFFFFFFFu) {
      error = "the cue '" + cue.name + "' is too long";
      return std::nullopt;
    }
    std::size_t at = out.size();
    // Counted from whole frames: 5 stereo samples make 2 frames, so 4 samples are written and the
    // odd one is left out.
    const std::size_t samples = pcm.frames() * static_cast<std::size_t>(pcm.channels);
    out.resize(at + 2 + cue.name.size() + kCueHeader + samples * 2);
    // Taken after the resize, which may move the buffer.
    unsigned char* p = out.data() + at;
    WriteU16(p, static_cast<std::uint16_t>(cue.name.size()));
    std::memcpy(p + 2, cue.name.data(), cue.name.size());
    unsigned char* h = p + 2 + cue.name.size();
    h[0] = cue.loop ? kLoopFlag : 0;
    h[1] = static_cast<std::uint8_t>(pcm.channels);
    h[2] = h[3] = 0;
    WriteU32(h + 4, static_cast<std::uint32_t>(pcm.sampleRate));
    WriteU32(h + 8, static_cast<std::uint32_t>(pcm.frames()));
    for (std::size_t s = 0; s < samples; ++s)
      WriteU16(h + kCueHeader + s * 2, static_cast<std::uint16_t>(ToPcm16(pcm.samples[s])));
  }
  return out;
}

}  // namespace engine
