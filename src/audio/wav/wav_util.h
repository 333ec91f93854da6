#pragma once
// The voice messages' file format: 16-bit PCM WAV with a 44-byte header, written from a clip
// and read back into one (8-, 16-, 24- and 32-bit PCM).
#include <cstdint>
#include <string>

#include "core/bytes.h"
#include "engine/audio/clip.h"

class WavUtil {
 public:
  WavUtil() = delete;

  static constexpr std::uint32_t HeaderSize = 44;
  static constexpr float RescaleFactor = 32767.0f;

  // A file in the first `length` bytes of an array always sized 2 x samples + 44. With `trim`
  // the silent values at both ends are left out (the array keeps its size). An empty array
  // for no clip.
  static Bytes GetWav(const engine::AudioClip* clip, std::uint32_t& length, bool trim);
  // A new clip named `name`, or null when the bytes are not a WAV file this reads.
  // `offsetSamples` plays no part.
  static engine::AudioClip* ToAudioClip(const Bytes& fileBytes, int offsetSamples, const std::string& name);

 private:
  static Bytes ConvertAndWrite(const engine::AudioClip& clip, std::uint32_t& length, std::uint32_t& samplesAfterTrimming, bool trim);
  static void WriteHeader(Bytes& bytes, const engine::AudioClip& clip, std::uint32_t length, std::uint32_t samples);
  static void AddDataToBuffer(Bytes& buffer, std::size_t& offset, const std::uint8_t* bytes, std::size_t count);
  static std::string FormatCode(std::uint16_t code);
  static std::vector<float> Convert8BitByteArrayToAudioClipData(const Bytes& source, std::size_t headerOffset, std::size_t dataSize);
  static std::vector<float> Convert16BitByteArrayToAudioClipData(const Bytes& source, std::size_t headerOffset, std::size_t dataSize);
  static std::vector<float> Convert24BitByteArrayToAudioClipData(const Bytes& source, std::size_t headerOffset, std::size_t dataSize);
  static std::vector<float> Convert32BitByteArrayToAudioClipData(const Bytes& source, std::size_t headerOffset, std::size_t dataSize);
};
