#pragma once
// WAV files written by the tests themselves, field by field, so that the decoder is checked
// against bytes it did not write.
#include <cstdint>
#include <string>
#include <vector>

#include "core/bytes.h"

namespace audio_test {

struct WavLayout {
  std::uint16_t formatCode = 1;
  std::uint16_t channels = 1;
  std::int32_t rate = 8000;
  std::uint16_t depth = 16;
  std::uint32_t fmtSize = 16;  // more than 16 pads the fmt sub-chunk with zeros
};

inline void Put(Bytes& b, std::uint64_t v, int size) {
  for (int i = 0; i < size; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A RIFF file holding `data` as its sample bytes.
inline Bytes MakeWav(const WavLayout& w, const Bytes& data) {
  Bytes b;
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  Put(b, 20 + w.fmtSize + data.size(), 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put(b, w.fmtSize, 4);
  Put(b, w.formatCode, 2);
  Put(b, w.channels, 2);
  Put(b, static_cast<std::uint32_t>(w.rate), 4);
  Put(b, static_cast<std::uint32_t>(w.rate) * w.channels * w.depth / 8, 4);
  Put(b, w.channels * w.depth / 8, 2);
  Put(b, w.depth, 2);
  for (std::uint32_t i = 16; i < w.fmtSize; ++i) b.push_back(0);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put(b, data.size(), 4);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// Little-endian samples of `size` bytes each.
inline Bytes Samples(const std::vector<std::int64_t>& values, int size) {
  Bytes b;
  for (std::int64_t v : values) Put(b, static_cast<std::uint64_t>(v), size);
  return b;
}

}  // namespace audio_test
