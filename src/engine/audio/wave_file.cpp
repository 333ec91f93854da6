/*
 * Converts between the bytes of a WAVE file and float samples. ReadWave walks the chunks in stored
 * order, has ReadFormat check the "fmt " chunk, and at the first "data" chunk turns the bytes into
 * floats through Sample and returns, so the format must come before the data. Writing goes the
 * other way: EncodeWave16 takes the header from WaveHeader16 and appends the samples as ToPcm16
 * rounds them. Both directions use the scale 32768 for 16-bit samples.
 */
#include "engine/audio/wave_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/asset/little_endian.h"

namespace engine {
namespace {

using little_endian::ReadU16;
using little_endian::ReadU32;

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

struct Format {
  std::uint16_t tag = 0;
  int channels = 0;
  int sampleRate = 0;
  int bits = 0;
};

std::optional<Format> ReadFormat(const unsigned char* p, std::uint32_t size, std::string& error) {
  if (size < 16) {
    error = "its \"fmt \" chunk is shorter than 16 bytes";
    return std::nullopt;
  }
  // A rate too big for an int turns negative in the cast and is then refused by the range check
  // below.
  Format f{ReadU16(p), ReadU16(p + 2), static_cast<int>(ReadU32(p + 4)), ReadU16(p + 14)};
  // The extensible form names the real encoding in the first two bytes of its sub-format.
  if (f.tag == kFormatExtensible) {
    // The sub-format starts at byte 24 and two bytes of it are read, hence 26.
    if (size < 26) {
      error = "its extensible \"fmt \" chunk is shorter than 26 bytes";
      return std::nullopt;
    }
    f.tag = ReadU16(p + 24);
  }
  if (f.tag != kFormatPcm && f.tag != kFormatFloat) {
    error = "it is encoded as format " + std::to_string(f.tag) + ", not PCM or float";
    return std::nullopt;
  }
  bool bitsOk = f.tag == kFormatFloat ? f.bits == 32 : (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  if (!bitsOk) {
    error = "it has " + std::to_string(f.bits) + " bits per sample";
    return std::nullopt;
  }
  // Together with the bit check, the lower bound on channels keeps the frame size above zero,
  // which ReadWave divides by.
  if (f.channels < 1 || f.channels > 8 || f.sampleRate < 1000 || f.sampleRate > 384000) {
    error = "it has " + std::to_string(f.channels) + " channels at " + std::to_string(f.sampleRate) + " Hz";
    return std::nullopt;
  }
  return f;
}

float Sample(const unsigned char* p, const Format& f) {
  switch (f.bits) {
    // 8-bit samples are unsigned with silence at 128: 0 gives -1, and 255 gives 127/128.
    case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16: return static_cast<std::int16_t>(ReadU16(p)) / 32768.0f;
    case 24: {
      // The three bytes go into the top of the word, so their sign bit becomes the word's sign bit
      // and the 32-bit scale applies: 00 00 80 becomes 0x80000000, which is -1.
      std::int32_t v = static_cast<std::int32_t>(std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 24);
      return static_cast<float>(v / 2147483648.0);
    }
    default:
      if (f.tag == kFormatFloat) {
        std::uint32_t bits = ReadU32(p);
        float v;
        std::memcpy(&v, &bits, sizeof v);
        // NaN and infinities become silence, and louder values are clipped to full scale.
        return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
      }
      return static_cast<float>(static_cast<std::int32_t>(ReadU32(p)) / 2147483648.0);
  }
}

}  // namespace

std::optional<PcmData> ReadWave(std::span<const std::uint8_t> bytes, std::string& error) {
  const unsigned char* data = bytes.data();
  if (bytes.size() < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return std::nullopt;
  }
  std::optional<Format> format;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const unsigned char* chunk = data + at;
    std::uint32_t size = ReadU32(chunk + 4);
    // The loop condition keeps `at + 8` within the size, so this subtraction cannot wrap; adding
    // `size` to `at` instead might.
    if (size > bytes.size() - at - 8) {
      error = "a chunk runs past the end of the file";
      return std::nullopt;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (!(format = ReadFormat(chunk + 8, size, error))) return std::nullopt;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!format) {
        error = "its \"data\" chunk comes before its \"fmt \" chunk";
        return std::nullopt;
      }
      const std::size_t width = static_cast<std::size_t>(format->bits / 8);
      const std::size_t frame = width * static_cast<std::size_t>(format->channels);
      PcmData pcm;
      pcm.channels = format->channels;
      pcm.sampleRate = format->sampleRate;
      // An incomplete last frame is dropped: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2
      // frames and so 4 samples.
      const std::size_t frames = size / frame;
      pcm.samples.resize(frames * static_cast<std::size_t>(format->channels));
      for (std::size_t i = 0; i < pcm.samples.size(); ++i) pcm.samples[i] = Sample(chunk + 8 + i * width, *format);
      return pcm;
    }
    at += 8 + size + (size & 1);  // chunks are padded to even sizes
  }
  error = format ? "it has no \"data\" chunk" : "it has no \"fmt \" chunk";
  return std::nullopt;
}

std::vector<std::uint8_t> WaveHeader16(int channels, int sampleRate, std::uint32_t frames) {
  using little_endian::WriteU16;
  using little_endian::WriteU32;
  std::vector<std::uint8_t> h(44);
  const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels) * 2;
  const std::uint32_t dataSize = frames * blockAlign;
  std::memcpy(h.data(), "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
  WriteU32(h.data() + 4, 36 + dataSize);
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  WriteU32(h.data() + 16, 16);
  WriteU16(h.data() + 20, kFormatPcm);
  WriteU16(h.data() + 22, static_cast<std::uint16_t>(channels));
  WriteU32(h.data() + 24, static_cast<std::uint32_t>(sampleRate));
  WriteU32(h.data() + 28, static_cast<std::uint32_t>(sampleRate) * blockAlign);
  WriteU16(h.data() + 32, static_cast<std::uint16_t>(blockAlign));
  WriteU16(h.data() + 34, 16);
  std::memcpy(h.data() + 36, "data", 4);
  WriteU32(h.data() + 40, dataSize);
  return h;
}

std::int16_t ToPcm16(float sample) {
  // The same scale as reading, so a 16-bit sample read and written again is unchanged.
  float scaled = std::round(sample * 32768.0f);
  // 1.0 scales to 32768, one more than fits, and becomes 32767; -1.0 fits exactly.
  return static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

std::vector<std::uint8_t> EncodeWave16(const PcmData& pcm) {
  std::vector<std::uint8_t> out = WaveHeader16(pcm.channels, pcm.sampleRate, static_cast<std::uint32_t>(pcm.frames()));
  out.resize(44 + pcm.frames() * static_cast<std::size_t>(pcm.channels) * 2);
  for (std::size_t i = 0; i < pcm.frames() * static_cast<std::size_t>(pcm.channels); ++i)
    little_endian::WriteU16(out.data() + 44 + i * 2, static_cast<std::uint16_t>(ToPcm16(pcm.samples[i])));
  return out;
}

}  // namespace engine
