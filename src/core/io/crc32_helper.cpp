/*
 * Computes a CRC that takes the most significant bit first, using a 256-entry table. The byte and
 * text forms run through Update from kInitial. The 16-bit character form shares the table but has
 * its own loop.
 */
#include "core/io/crc32_helper.h"

#include <stdexcept>

namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t reg = i << 24;
    // A set top bit is shifted out and the polynomial XORed in. For i = 1 the register starts at
    // 0x01000000, seven plain shifts give 0x80000000, and the eighth step leaves 0x04C11DB7.
    for (int step = 0; step < 8; ++step) reg = (reg & 0x80000000u) ? (reg << 1) ^ 0x04C11DB7u : reg << 1;
    table[i] = reg;
  }
  return table;
}

}  // namespace

const std::array<std::uint32_t, 256> Crc32Helper::crcTable = MakeTable();

std::uint32_t Crc32Helper::Update(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
  // Four table lookups per word would be faster; the byte loop is what the format defines and
  // it runs far below the speed of the transfers it checks.
  for (std::size_t i = 0; i < size; ++i) crc = crcTable[(crc >> 24) ^ data[i]] ^ (crc << 8);
  return crc;
}

std::uint32_t Crc32Helper::GetCRC32(const std::uint8_t* data, std::size_t size) { return Update(kInitial, data, size); }

std::uint32_t Crc32Helper::GetCRC32(const Bytes& bytes) { return GetCRC32(bytes.data(), bytes.size()); }

std::uint16_t Crc32Helper::GetCRC32(std::string_view text) {
  return static_cast<std::uint16_t>(GetCRC32(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::uint32_t Crc32Helper::GetCRC32(std::u16string_view c) {
  if (c.empty()) return kInitial;
  if (c.size() < 4) throw std::out_of_range("Crc32Helper.GetCRC32 needs none or at least four characters");
  std::uint32_t packed = (std::uint32_t{c[0]} << 24) | (std::uint32_t{c[1]} << 16) | (std::uint32_t{c[2]} << 8) | c[3];
  if (c.size() == 4) return packed;
  std::uint32_t reg = ~packed;
  // Each character enters at the low end of the register instead of being XORed with its top byte
  // as in Update, so this is in general not the byte form's CRC, even for ASCII.
  for (std::size_t i = 4; i < c.size(); ++i) reg = crcTable[reg >> 24] ^ ((reg << 8) | c[i]);
  return ~reg;
}
