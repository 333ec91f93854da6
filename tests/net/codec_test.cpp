/*
 * Checks the byte-level rules of the protocol: the 20-byte packet header, big-endian numbers, the
 * message key with its XOR coding, and DES. The header and number tests need no settings and run
 * without a fixture. The MessageKey tests build on NetTest, which places the key prefix and IV and
 * resets the static key around them. Expected bytes are mostly written out by hand or computed a
 * second way, so that one mistake cannot cancel itself out in a round trip.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/log/log.h"
#include "net/codec/big_endian_helper.h"
#include "net/codec/packet.h"
#include "net_settings.h"

namespace net_test {
namespace {

using engine::LogLevel;
using Quill::Net::BigEndianHelper;
using Quill::Net::EncryptHelper;
using Quill::Net::Simple::NetUserInfo;
using Quill::Net::Simple::Packet;

Bytes B(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

TEST(Packet, SendingHeaderCarriesLengthAndCommandThenTwelveZeros) {
  struct Case {
    std::int32_t cmd;
    std::optional<Bytes> body;
    Bytes head;
  };
  // The length field counts the header too: 20 + 7 = 27 = 0x1B, and 0x14 when the body is missing
  // or empty. Command 1001 is 0x03E9, and -2 is written in two's complement.
  const Case cases[] = {
      {1001, Bytes(7, 0xAA), B({0, 0, 0, 0x1B, 0, 0, 0x03, 0xE9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {1001, std::nullopt, B({0, 0, 0, 0x14, 0, 0, 0x03, 0xE9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {-2, Bytes{}, B({0, 0, 0, 0x14, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    // The 7 and 9 of the user info appear nowhere in the expected header; its last twelve bytes
    // stay zero.
    Packet p(NetUserInfo{7, 9}, c.cmd, c.body);
    EXPECT_EQ(Bytes(p.HeadBuffer().begin(), p.HeadBuffer().end()), c.head) << c.cmd;
    // The last length byte alone is enough here because the totals stay below 256.
    EXPECT_EQ(p.TotalSize(), static_cast<int>(c.head[3]));
    EXPECT_EQ(p.BodySize(), c.body ? static_cast<int>(c.body->size()) : 0);
    EXPECT_EQ(p.HeadSize(), 20);
    EXPECT_EQ(p.Cmd, 0) << "a sent frame keeps its command in the header";
    EXPECT_EQ(p.HeadCmd(), c.cmd);
  }
}

TEST(Packet, ReceivingReadsTheCommandAndRefusesAShortHeader) {
  // This constructor takes a finished header and reads Cmd from bytes 4 to 7. The length 0x15 is
  // 21, the header plus one body byte.
  Packet p(B({0, 0, 0, 0x15, 0, 0, 0x03, 0xE9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), B({0x41}));
  EXPECT_EQ(p.Cmd, 1001);
  EXPECT_EQ(p.BodySize(), 1);
  EXPECT_EQ(p.TotalSize(), 21);
  EXPECT_THROW(Packet(Bytes(19, 0), std::nullopt), std::invalid_argument);
}

TEST(BigEndianHelper, EveryWidthWritesHighByteFirstAndReadsBack) {
  EXPECT_EQ(BigEndianHelper::GetBytes(true), B({1}));
  EXPECT_EQ(BigEndianHelper::GetBytes(false), B({0}));
  EXPECT_EQ(BigEndianHelper::GetBytes(u'\u4E2D'), B({0x4E, 0x2D}));
  EXPECT_EQ(BigEndianHelper::GetBytes(std::int16_t{-2}), B({0xFF, 0xFE}));
  EXPECT_EQ(BigEndianHelper::GetBytes(std::uint16_t{0xABCD}), B({0xAB, 0xCD}));
  EXPECT_EQ(BigEndianHelper::GetBytes(std::int32_t{20}), B({0, 0, 0, 0x14}));
  EXPECT_EQ(BigEndianHelper::GetBytes(std::uint32_t{0xDEADBEEF}), B({0xDE, 0xAD, 0xBE, 0xEF}));
  EXPECT_EQ(BigEndianHelper::GetBytes(std::int64_t{-1}), Bytes(8, 0xFF));
  EXPECT_EQ(BigEndianHelper::GetBytes(std::uint64_t{0x0102030405060708}), B({1, 2, 3, 4, 5, 6, 7, 8}));
  // The IEEE 754 bits, high byte first: 1.0f is 0x3F800000. The double below is -1.25 * 2, so its
  // sign bit is set, its exponent field is 0x400 and its fraction is a quarter, giving C0 04 and
  // zeros.
  EXPECT_EQ(BigEndianHelper::GetBytes(1.0f), B({0x3F, 0x80, 0, 0}));
  EXPECT_EQ(BigEndianHelper::GetBytes(-2.5), B({0xC0, 0x04, 0, 0, 0, 0, 0, 0}));

  // Read back from an offset inside a larger array.
  auto at3 = [](Bytes value) {
    Bytes padded{9, 9, 9};
    padded.insert(padded.end(), value.begin(), value.end());
    return padded;
  };
  // A nonzero byte other than 1 counts as true as well.
  EXPECT_TRUE(BigEndianHelper::ToBoolean(at3(B({2})), 3));
  EXPECT_FALSE(BigEndianHelper::ToBoolean(at3(B({0})), 3));
  EXPECT_EQ(BigEndianHelper::ToChar(at3(B({0x4E, 0x2D})), 3), u'\u4E2D');
  EXPECT_EQ(BigEndianHelper::ToInt16(at3(B({0xFF, 0xFE})), 3), -2);
  EXPECT_EQ(BigEndianHelper::ToUInt16(at3(B({0xAB, 0xCD})), 3), 0xABCD);
  EXPECT_EQ(BigEndianHelper::ToInt32(B({0, 0, 0, 0x14}), 0), 20);
  EXPECT_EQ(BigEndianHelper::ToInt32(at3(B({0x80, 0, 0, 0})), 3), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(BigEndianHelper::ToUInt32(at3(B({0xDE, 0xAD, 0xBE, 0xEF})), 3), 0xDEADBEEFu);
  EXPECT_EQ(BigEndianHelper::ToInt64(at3(Bytes(8, 0xFF)), 3), -1);
  EXPECT_EQ(BigEndianHelper::ToUInt64(at3(B({1, 2, 3, 4, 5, 6, 7, 8})), 3), 0x0102030405060708u);
  EXPECT_EQ(BigEndianHelper::ToSingle(at3(B({0x3F, 0x80, 0, 0})), 3), 1.0f);
  EXPECT_EQ(BigEndianHelper::ToDouble(at3(B({0xC0, 0x04, 0, 0, 0, 0, 0, 0})), 3), -2.5);
}

TEST(BigEndianHelper, AReadPastTheEndIsAnError) {
  const Bytes four = B({0, 0, 0, 0x14});
  // Four bytes from offset 1 would need index 4, one past the end.
  EXPECT_THROW(BigEndianHelper::ToInt32(four, 1), std::out_of_range);
  EXPECT_THROW(BigEndianHelper::ToInt64(four, 0), std::out_of_range);
  EXPECT_THROW(BigEndianHelper::ToInt16(four, -1), std::out_of_range);
  EXPECT_THROW(BigEndianHelper::ToBoolean(four, 4), std::out_of_range);
  // Offset plus width overflows int here, so a bounds check that adds the two as int could let
  // this through.
  EXPECT_THROW(BigEndianHelper::ToInt16(four, std::numeric_limits<int>::max()), std::out_of_range);
  // The last two bytes fit exactly, so the limit itself is allowed.
  EXPECT_EQ(BigEndianHelper::ToInt16(four, 2), 0x14);
}

// The packet key's checksum over 16-bit characters, folded bit by bit without the helper's table.
std::uint32_t IndependentKey(const std::string& text) {
  // Computes the table entry of a CRC-32 for one byte: eight shifts, folding in the polynomial
  // whenever a one leaves the top. Index 1 starts as 0x01000000, reaches 0x80000000 after seven
  // shifts, and the eighth gives 0x04C11DB7.
  auto step = [](std::uint32_t index) {
    std::uint32_t reg = index << 24;
    for (int i = 0; i < 8; ++i) reg = (reg & 0x80000000u) ? (reg << 1) ^ 0x04C11DB7u : reg << 1;
    return reg;
  };
  // The first four characters fill the register, inverted, so the text must have at least four.
  // From then on the top byte leaves and picks the step while the next character enters at the
  // bottom.
  std::uint32_t reg = ~((std::uint32_t(text[0]) << 24) | (std::uint32_t(text[1]) << 16) |
                        (std::uint32_t(text[2]) << 8) | std::uint32_t(text[3]));
  for (std::size_t i = 4; i < text.size(); ++i) reg = step(reg >> 24) ^ ((reg << 8) | std::uint8_t(text[i]));
  return ~reg;
}

class MessageKey : public NetTest {};

TEST_F(MessageKey, SetKeyDerivesTheBytesFromTheSeedAndTheSettingsPrefix) {
  for (std::int64_t seed : {std::int64_t{123456789}, std::int64_t{-42}, std::int64_t{7}}) {
    EncryptHelper::SetKey(seed);
    // The seed's decimal text comes first and the prefix after it, so the single digit 7 is still
    // long enough to fold.
    std::uint32_t expected = IndependentKey(std::to_string(seed) + kKeyPrefix);
    EXPECT_EQ(EncryptHelper::key, seed);
    EXPECT_TRUE(EncryptHelper::NeedEncodeMsg());
    // The key bytes are taken low byte first, unlike the big-endian numbers in the header: byte 0
    // is bits 0 to 7.
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(EncryptHelper::encode_key_bytes[i], static_cast<std::uint8_t>(expected >> (8 * i))) << seed << " byte " << i;
  }
  EXPECT_EQ(EncryptHelper::strKeyPrefix(), kKeyPrefix);
}

TEST_F(MessageKey, ASeedTooShortToFoldIsRefusedWithAnError) {
  // With no prefix the text is just "12", two characters where the fold needs four.
  settings->strKeyPrefix = "";
  engine::LogCapture log;
  EncryptHelper::SetKey(12);
  EXPECT_EQ(EncryptHelper::key, 0);
  EXPECT_FALSE(EncryptHelper::NeedEncodeMsg());
  EXPECT_TRUE(log.Has(LogLevel::Error, "EncryptHelper.SetKey: no key from the seed 12"));
}

TEST_F(MessageKey, XorCodesWholeBlocksOnlyAndTwiceRestores) {
  EncryptHelper::SetKey(99);
  const auto& k = EncryptHelper::encode_key_bytes;
  struct Case {
    std::size_t size;
    std::size_t coded;  // bytes changed from the start
  };
  // The coded part is the size rounded down to a multiple of four: 7 gives 4 and a plain tail of
  // 3, 13 gives 12 and a tail of 1.
  for (Case c : {Case{7, 4}, Case{3, 0}, Case{8, 8}, Case{0, 0}, Case{13, 12}}) {
    Bytes original(c.size);
    for (std::size_t i = 0; i < c.size; ++i) original[i] = static_cast<std::uint8_t>(0x30 + i);
    Bytes body = original;
    EncryptHelper::EncodeMsgContent(body);
    for (std::size_t i = 0; i < c.size; ++i)
      EXPECT_EQ(body[i], i < c.coded ? original[i] ^ k[i % 4] : original[i]) << c.size << " at " << i;
    EncryptHelper::EncodeMsgContent(body);
    EXPECT_EQ(body, original);
  }
}

TEST_F(MessageKey, DesRoundTripsAndAWrongKeyGivesNone) {
  const Bytes key = B({1, 2, 3, 4, 5, 6, 7, 8});
  for (std::size_t size : {std::size_t{0}, std::size_t{5}, std::size_t{8}, std::size_t{100}}) {
    Bytes plain(size, 0x5A);
    auto coded = EncryptHelper::EncryptDES(plain, key);
    ASSERT_TRUE(coded) << size;
    // Sizes 0 and 5 give 8, 8 gives 16 and 100 gives 104. A full last block gets a whole block of
    // padding, so the padding can always be told from the data.
    EXPECT_EQ(coded->size(), (size / 8 + 1) * 8) << "PKCS#7 always pads";
    EXPECT_EQ(EncryptHelper::DecryptDES(*coded, key), plain);
    // Two foreign bytes in front exercise the overload that takes an offset and a count.
    Bytes framed = B({0xEE, 0xEE});
    framed.insert(framed.end(), coded->begin(), coded->end());
    EXPECT_EQ(EncryptHelper::DecryptDES(framed, 2, static_cast<int>(coded->size()), key), plain);
  }
  auto coded = EncryptHelper::EncryptDES(Bytes(20, 1), key);
  ASSERT_TRUE(coded);
  engine::LogCapture log;
  // DES has no integrity check of its own, so a wrong key tends to show as broken padding. Key, IV
  // and text are fixed, which makes the outcome the same in each run.
  EXPECT_FALSE(EncryptHelper::DecryptDES(*coded, B({8, 7, 6, 5, 4, 3, 2, 1})));
  EXPECT_TRUE(log.Has(LogLevel::Error, "EncryptHelper.DecryptDES: "));
  EXPECT_FALSE(EncryptHelper::EncryptDES(Bytes(3, 1), B({1, 2, 3})));
  EXPECT_TRUE(log.Has(LogLevel::Error, "the key has 3 bytes, not 8"));
  // Twenty plain bytes code to 24, and 20 + 8 = 28 runs past them.
  EXPECT_FALSE(EncryptHelper::DecryptDES(*coded, 20, 8, key));
  EXPECT_TRUE(log.Has(LogLevel::Error, "runs past"));
}

TEST_F(MessageKey, DesFollowsTheIVSetting) {
  const Bytes key = B({1, 2, 3, 4, 5, 6, 7, 8});
  auto first = EncryptHelper::EncryptDES(Bytes(8, 0), key);
  // Text and key stay the same, so a different result can come only from the IV, which must
  // therefore be read anew after the setting changes.
  settings->rgbIV = "fedcba9876543210";
  auto second = EncryptHelper::EncryptDES(Bytes(8, 0), key);
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  // This has the right length of 16 characters, so the digits themselves must be checked.
  settings->rgbIV = "not hex at all!!";
  engine::LogCapture log;
  EXPECT_FALSE(EncryptHelper::EncryptDES(Bytes(8, 0), key));
  EXPECT_TRUE(log.Has(LogLevel::Error, "rgbIV is not 16 hexadecimal digits"));
}

}  // namespace
}  // namespace net_test
