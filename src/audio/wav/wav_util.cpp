/*
 * Turns a clip into the bytes of a WAV file and such bytes back into a clip. On the way out,
 * ConvertAndWrite fills in the samples behind a gap left for the header and reports how many it
 * kept, and WriteHeader then fills the gap from those counts, so it has to run second. On the way
 * in, ToAudioClip checks the header fields, picks a converter by bit depth and hands the resulting
 * floats to a new clip. The converters trust their caller for the bounds of the data.
 */
#include "audio/wav/wav_util.h"

#include <cstring>
#include <limits>
#include <optional>

#include "engine/audio/clip_pcm.h"
#include "engine/log/log.h"

namespace {

// Builds the value from its lowest byte up, whatever the byte order of the machine: the bytes 0x34
// 0x12 give 0x1234. The work is done unsigned and only the result becomes signed, so 0xFF 0xFF
// read as 16 bits gives -1. There is no bounds check; the caller makes sure that at + sizeof(T)
// lies within the array.
template <class T>
T ReadLE(const Bytes& b, std::size_t at) {
  using U = std::make_unsigned_t<T>;
  U v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<U>(static_cast<U>(b[at + i]) << (8 * i));
  return static_cast<T>(v);
}

// Writes the low `size` bytes of v, lowest first, and drops the rest.
void PutLE(std::uint8_t* at, std::uint32_t v, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}


}  // namespace

Bytes WavUtil::GetWav(const engine::AudioClip* clip, std::uint32_t& length, bool trim) {
  length = 0;
  if (!clip) return {};
  std::uint32_t samples = 0;
  Bytes bytes = ConvertAndWrite(*clip, length, samples, trim);
  WriteHeader(bytes, *clip, length, samples);
  return bytes;
}

// Converts the values and reports the file length and the number of values kept. The array is
// sized for the untrimmed clip: if 800 of 1000 values are kept, it has 2044 bytes, of which the
// first 1644 are the file.
Bytes WavUtil::ConvertAndWrite(const engine::AudioClip& clip, std::uint32_t& length, std::uint32_t& samplesAfterTrimming, bool trim) {
  // One channel's worth of values, as the file format has always been written.
  const std::size_t n = static_cast<std::size_t>(clip.samples());
  std::vector<float> values(n);
  clip.GetData(values, 0);
  // Both ends are inclusive indices; an empty clip gets 0 here because n - 1 would wrap around.
  std::size_t first = 0, last = n == 0 ? 0 : n - 1;
  if (trim) {
    std::optional<std::size_t> lo, hi;
    // Silence is judged by the 16-bit value that would be written, not by the float. For converted
    // values 0, 0, 5, 0, 7, 0 this finds lo = 2 and hi = 4, so the zero between them stays and
    // three values are kept.
    for (std::size_t i = 0; i < n; ++i)
      if (engine::TruncatedPcm16(values[i]) != 0) {
        if (!lo) lo = i;
        hi = i;
      }
    // When every value is silent neither end was found, and the whole clip is kept.
    first = lo.value_or(0);
    last = hi.value_or(last);
  }
  Bytes bytes(2 * n + HeaderSize);
  std::size_t offset = HeaderSize;
  // The test of n is needed because an empty clip has first = last = 0, which would let the loop
  // read values[0].
  for (std::size_t i = first; n > 0 && i <= last; ++i) {
    const auto v = static_cast<std::uint16_t>(engine::TruncatedPcm16(values[i]));
    const std::uint8_t pair[2] = {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
    AddDataToBuffer(bytes, offset, pair, 2);
  }
  samplesAfterTrimming = n == 0 ? 0 : static_cast<std::uint32_t>(last - first + 1);
  length = HeaderSize + 2 * samplesAfterTrimming;
  return bytes;
}

// Fills the first 44 bytes, which ConvertAndWrite has already allotted. The RIFF size leaves out
// its own id and size field, hence length - 8. For 800 mono samples at 16000 Hz the length is
// 1644, the RIFF size 1636, the byte rate 32000, the block size 2 and the data size 1600.
void WavUtil::WriteHeader(Bytes& bytes, const engine::AudioClip& clip, std::uint32_t length, std::uint32_t samples) {
  const auto channels = static_cast<std::uint32_t>(clip.channels());
  const auto rate = static_cast<std::uint32_t>(clip.frequency());
  std::uint8_t* h = bytes.data();
  std::memcpy(h, "RIFF", 4);
  PutLE(h + 4, length - 8, 4);
  std::memcpy(h + 8, "WAVE", 4);
  std::memcpy(h + 12, "fmt ", 4);
  PutLE(h + 16, 16, 4);
  PutLE(h + 20, 1, 2);
  PutLE(h + 22, channels, 2);
  PutLE(h + 24, rate, 4);
  PutLE(h + 28, rate * channels * 2, 4);
  PutLE(h + 32, channels * 2, 2);
  PutLE(h + 34, 16, 2);
  std::memcpy(h + 36, "data", 4);
  PutLE(h + 40, samples * 2, 4);
}

// Advances the caller's offset so that calls append one after another; the buffer never grows, so
// it must already have room.
void WavUtil::AddDataToBuffer(Bytes& buffer, std::size_t& offset, const std::uint8_t* bytes, std::size_t count) {
  std::memcpy(buffer.data() + offset, bytes, count);
  offset += count;
}

std::string WavUtil::FormatCode(std::uint16_t code) {
  switch (code) {
    case 1: return "PCM";
    case 2: return "ADPCM";
    case 3: return "IEEE";
    case 7: return "μ-law";
    case 65534: return "WaveFormatExtensable";
    default:
      engine::Debug::LogWarning("Unknown wav code format:" + std::to_string(code));
      return "";
  }
}

std::vector<float> WavUtil::Convert8BitByteArrayToAudioClipData(const Bytes& source, std::size_t headerOffset, std::size_t dataSize) {
  std::vector<float> data(dataSize);
  for (std::size_t i = 0; i < dataSize; ++i) data[i] = static_cast<float>(source[headerOffset + i]) / 127.0f;
  return data;
}

// Dividing by 32767 maps 32767 to exactly 1, while -32768 comes out slightly below -1. An odd last
// byte is dropped.
std::vector<float> WavUtil::Convert16BitByteArrayToAudioClipData(const Bytes& source, std::size_t headerOffset, std::size_t dataSize) {
  std::vector<float> data(dataSize / 2);
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<float>(ReadLE<std::int16_t>(source, headerOffset + 2 * i)) / RescaleFactor;
  return data;
}

std::vector<float> WavUtil::Convert24BitByteArrayToAudioClipData(const Bytes& source, std::size_t headerOffset, std::size_t dataSize) {
  std::vector<float> data(dataSize / 3);
  for (std::size_t i = 0; i < data.size(); ++i) {
    const std::size_t at = headerOffset + 3 * i;
    // The three bytes are the top of a 32-bit word whose lowest byte is zero.
    const auto word = static_cast<std::uint32_t>(source[at]) << 8 | static_cast<std::uint32_t>(source[at + 1]) << 16 |
                      static_cast<std::uint32_t>(source[at + 2]) << 24;
    // The factor is about 1 / 2^31, and the sign comes from the top byte: the bytes 00 00 40 make
    // 0x40000000, which gives about 0.5.
    data[i] = static_cast<float>(static_cast<std::int32_t>(word)) * 4.656613e-10f;
  }
  return data;
}

std::vector<float> WavUtil::Convert32BitByteArrayToAudioClipData(const Bytes& source, std::size_t headerOffset, std::size_t dataSize) {
  std::vector<float> data(dataSize / 4);
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<float>(ReadLE<std::int32_t>(source, headerOffset + 4 * i)) * 4.656613e-10f;
  return data;
}

engine::AudioClip* WavUtil::ToAudioClip(const Bytes& fileBytes, int offsetSamples, const std::string& name) {
  // The fixed fields read below end with the bit depth in bytes 34 and 35, so 36 bytes are enough
  // for them.
  if (fileBytes.size() < HeaderSize - 8) return nullptr;
  const auto subchunk = ReadLE<std::int32_t>(fileBytes, 16);
  // Called for its warning about an unlisted code; decoding is chosen by the bit depth alone.
  FormatCode(ReadLE<std::uint16_t>(fileBytes, 20));
  const auto channels = ReadLE<std::uint16_t>(fileBytes, 22);
  const auto rate = ReadLE<std::int32_t>(fileBytes, 24);
  const auto depth = ReadLE<std::uint16_t>(fileBytes, 34);
  if (subchunk < 16 || channels == 0 || rate <= 0) return nullptr;
  // The data size is taken to follow the fmt sub-chunk and the "data" id directly.
  const std::size_t at = 24 + static_cast<std::size_t>(subchunk);
  // An fmt size of 16 puts the data size at 40 and the samples at 44; a size of 18 moves them to
  // 42 and 46. Testing `at` first keeps the subtraction from wrapping.
  if (at > fileBytes.size() || fileBytes.size() - at < 4) return nullptr;
  const auto dataSize = ReadLE<std::int32_t>(fileBytes, at);
  const std::size_t start = at + 4;
  // A size with its top bit set reads as negative and is refused, as is one that runs past the end
  // of the array. The converters rely on this.
  if (dataSize < 0 || static_cast<std::size_t>(dataSize) > fileBytes.size() - start) return nullptr;
  const auto size = static_cast<std::size_t>(dataSize);
  std::vector<float> data;
  switch (depth) {
    case 8: data = Convert8BitByteArrayToAudioClipData(fileBytes, start, size); break;
    case 16: data = Convert16BitByteArrayToAudioClipData(fileBytes, start, size); break;
    case 24: data = Convert24BitByteArrayToAudioClipData(fileBytes, start, size); break;
    case 32: data = Convert32BitByteArrayToAudioClipData(fileBytes, start, size); break;
    default: return nullptr;
  }
  // Whole sample frames: a clip's length counts each channel's samples once.
  const std::size_t frames = data.size() / channels;
  // The clip takes its length as an int, so a larger count is refused before the cast; data
  // without one whole frame gives no clip.
  if (frames == 0 || frames > static_cast<std::size_t>(std::numeric_limits<int>::max())) return nullptr;
  engine::AudioClip* clip = engine::AudioClip::Create(name, static_cast<int>(frames), channels, rate);
  if (clip) clip->SetData(data, 0);
  return clip;
}
