#pragma once
// Frames as a server writes them, for tests that play the server by hand.
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/bytes.h"

namespace net_test {

inline std::string BigEndian32(std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A frame whose length field says `length` (by default the true one).
inline std::string WireFrame(std::int32_t cmd, const std::string& body, std::optional<std::int32_t> length = {}) {
  return BigEndian32(length.value_or(static_cast<std::int32_t>(20 + body.size()))) + BigEndian32(cmd) +
         std::string(12, '\0') + body;
}

inline std::string Compress(const std::string& text) {
  uLongf size = compressBound(text.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()), text.size());
  out.resize(size);
  return out;
}

inline std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
inline Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace net_test
