#pragma once
// The CRC-32 (the zlib variant) of the bundle format's header, entry table and payloads.
// libdeflate's folds with carry-less multiplication, several times zlib's speed on the phones'
// and the desktop's processors alike, and gives the same values.
#include <cstddef>
#include <cstdint>

#include <libdeflate.h>

namespace engine::bundle_format {

inline std::uint32_t Checksum(const void* data, std::size_t size, std::uint32_t crc = 0) {
  return libdeflate_crc32(crc, data, size);
}

}  // namespace engine::bundle_format
