#pragma once
// One file of a resource manifest.
#include <cstdint>
#include <string>

struct SRCEntry {
  // Below the local resource folder, "/"-separated, without the ".ab" the files carry.
  std::string RelativeName;
  // Bytes as the content server serves the file.
  std::int32_t Size = 0;
  // Compared as an opaque text, never recomputed.
  std::string MD5;
  // CRC-32 of the served file; 0 leaves the download unchecked.
  std::uint32_t crc = 0;

  friend bool operator==(const SRCEntry&, const SRCEntry&) = default;
};
