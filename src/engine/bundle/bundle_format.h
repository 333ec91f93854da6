#pragma once
// The bundle container's layout, shared by the writer and the reader; docs/formats.md describes
// it field by field. All numbers are little-endian; offsets count from the bundle's first byte,
// which need not be the file's (a package may put a head text in front).
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/asset/little_endian.h"

namespace engine::bundle_format {

inline constexpr char kMagic[4] = {'Q', 'B', 'N', 'D'};
inline constexpr std::uint16_t kVersion = 1;

inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::size_t kEntryFixedSize = 24;
// The entry table and every payload start on this boundary.
inline constexpr std::size_t kAlignment = 16;

inline constexpr std::uint32_t kMaxAssets = 65536;
inline constexpr std::uint32_t kMaxIndexSize = 16u << 20;
inline constexpr std::size_t kMaxNameLength = 1024;
inline constexpr std::size_t kMaxTypeLength = 64;
inline constexpr std::uint64_t kMaxPayloadSize = 1ull << 30;

struct Header {
  std::uint32_t assetCount = 0;
  std::uint32_t indexSize = 0;  // bytes of the entry table, a multiple of kAlignment
  std::uint64_t dataSize = 0;   // bytes of the payload area after the table
  std::uint32_t crc = 0;        // CRC-32 of header bytes 0..27 and the entry table
};

inline constexpr std::uint64_t AlignUp(std::uint64_t n) {
  return (n + kAlignment - 1) / kAlignment * kAlignment;
}

// A type tag is a short name of letters, digits, '_' and '.'.
inline bool IsValidTypeTag(std::string_view tag) {
  if (tag.empty() || tag.size() > kMaxTypeLength) return false;
  for (char c : tag) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '.';
    if (!ok) return false;
  }
  return true;
}

// Asset names are any non-empty text without NUL bytes.
inline bool IsValidAssetName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxNameLength && name.find('\0') == std::string_view::npos;
}

using little_endian::ReadU16;
using little_endian::ReadU32;
using little_endian::ReadU64;
using little_endian::WriteU16;
using little_endian::WriteU32;
using little_endian::WriteU64;

}  // namespace engine::bundle_format
