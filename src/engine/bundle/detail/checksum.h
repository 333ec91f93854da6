#pragma once
// The CRC-32 (the zlib variant) of the bundle format's header, entry table and payloads.
// `crc` is the checksum of the bytes before `data`, so a checksum can be taken in pieces.
#include <cstddef>
#include <cstdint>

namespace engine::bundle_format {

std::uint32_t Checksum(const void* data, std::size_t size, std::uint32_t crc = 0);

}  // namespace engine::bundle_format
