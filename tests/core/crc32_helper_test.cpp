/*
 * Checks the CRC helper against published values, against a slow reference that doesn't use its
 * table, and against itself when the input arrives in pieces. The byte, text and UTF-16 overloads
 * give different results for the same characters, so each has its own test and they can't be
 * swaped for one another.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/io/crc32_helper.h"

namespace {

// The MPEG-2 CRC computed bit by bit, independently of the table.
std::uint32_t BitwiseCrc(const std::string& text) {
  std::uint32_t reg = 0xFFFFFFFFu;
  for (unsigned char byte : text) {
    // Bits leave at the top of the register, so each byte enters there. The polynomial is folded
    // in whenever a 1 drops out.
    reg ^= std::uint32_t{byte} << 24;
    for (int i = 0; i < 8; ++i) reg = (reg & 0x80000000u) ? (reg << 1) ^ 0x04C11DB7u : reg << 1;
  }
  return reg;
}

TEST(Crc32Helper, TableAndByteFormMatchTheMpeg2Checksum) {
  EXPECT_EQ(Crc32Helper::crcTable[0], 0u);
  EXPECT_EQ(Crc32Helper::crcTable[1], 0x04C11DB7u);
  const std::string digits = "123456789";
  EXPECT_EQ(Crc32Helper::GetCRC32(Bytes(digits.begin(), digits.end())), 0x0376E6E7u);
  // With no final inversion, empty input returns the initial register.
  EXPECT_EQ(Crc32Helper::GetCRC32(Bytes{}), 0xFFFFFFFFu);
  // The samples include a zero byte and bytes above 0x7F, which would index the table wrongly if
  // treated as signed.
  for (const std::string& text : {std::string("a"), std::string("quill"), std::string(1000, '\xA5'), std::string("版本\0x", 8)})
    EXPECT_EQ(Crc32Helper::GetCRC32(Bytes(text.begin(), text.end())), BitwiseCrc(text)) << text.size();
}

TEST(Crc32Helper, RunningUpdatesEqualOnePass) {
  std::string text(4096, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 31 + 7);
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  std::uint32_t crc = Crc32Helper::kInitial;
  // Four blocks of 1000 bytes and a last one of 96; the running value needs no finishing step.
  for (std::size_t at = 0; at < text.size(); at += 1000)
    crc = Crc32Helper::Update(crc, data + at, std::min<std::size_t>(1000, text.size() - at));
  EXPECT_EQ(crc, Crc32Helper::GetCRC32(data, text.size()));
}

TEST(Crc32Helper, TextFormIsTheLowHalfOfTheBytesForm) {
  EXPECT_EQ(Crc32Helper::GetCRC32(std::string_view("123456789")), 0xE6E7u);
}

TEST(Crc32Helper, CharacterFormPacksFourAndFoldsTheRest) {
  EXPECT_EQ(Crc32Helper::GetCRC32(std::u16string_view()), 0xFFFFFFFFu);
  EXPECT_EQ(Crc32Helper::GetCRC32(std::u16string_view(u"ABCD")), 0x41424344u);
  // Five characters, folded by hand: reg = ~0x41424344, then one step with 'E'.
  std::uint32_t reg = ~0x41424344u;
  // Here reg is 0xBEBDBCBB, so entry 0xBE is xored with 0xBDBCBB45.
  reg = Crc32Helper::crcTable[reg >> 24] ^ ((reg << 8) | u'E');
  EXPECT_EQ(Crc32Helper::GetCRC32(std::u16string_view(u"ABCDE")), ~reg);
  // A character's full 16 bits are or-ed in, not only its low byte.
  EXPECT_NE(Crc32Helper::GetCRC32(std::u16string_view(u"ABCD\u4E2D")), Crc32Helper::GetCRC32(std::u16string_view(u"ABCD\u002D")));
  // One to three characters can't fill the first four-character word and throw, whereas empty text
  // is accepted above.
  for (std::u16string_view shortText : {u"A", u"AB", u"ABC"})
    EXPECT_THROW(Crc32Helper::GetCRC32(shortText), std::out_of_range);
}

}  // namespace
