#pragma once
// The checksum offered to scripts and used by the game-server packet key: CRC-32/MPEG-2
// (polynomial 0x04C11DB7, most significant bit first, register from 0xFFFFFFFF, no final
// inversion), plus the packet key's own formulation over 16-bit characters. Downloaded resource
// files carry zlib's CRC-32 instead (resources/fixer/download_check.cpp).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/bytes.h"

class Crc32Helper {
 public:
  Crc32Helper() = delete;

  // Entry i is the register after shifting i, placed in the top byte, through eight steps.
  static const std::array<std::uint32_t, 256> crcTable;

  static std::uint32_t GetCRC32(const Bytes& bytes);
  static std::uint32_t GetCRC32(const std::uint8_t* data, std::size_t size);
  // The low 16 bits of the bytes form over the text's UTF-8 bytes.
  static std::uint16_t GetCRC32(std::string_view text);
  // The characters form: empty gives 0xFFFFFFFF, four characters are packed unchanged, five or
  // more are folded; one to three characters are rejected with std::out_of_range.
  static std::uint32_t GetCRC32(std::u16string_view characters);

  // Continues a running CRC over more bytes, so that data arriving in pieces can be checked.
  static std::uint32_t Update(std::uint32_t crc, const std::uint8_t* data, std::size_t size);
  static constexpr std::uint32_t kInitial = 0xFFFFFFFFu;
};
