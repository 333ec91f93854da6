/*
 * Derives a four-byte key from a seed and XORs message blocks with it. SetKey passes the seed and
 * the configured prefix to DeriveKeyBytes and keeps the result in static state, which
 * EncodeMsgContent hands to XorBlocks.
 */
#include "net/codec/encrypt_helper.h"

#include <utf8.h>

#include <iterator>
#include <stdexcept>
#include <string>

#include "core/io/crc32_helper.h"
#include "core/settings/builder_helper.h"
#include "engine/log/log.h"

namespace Quill::Net {

std::string EncryptHelper::strKeyPrefix() {
  const BuilderHelper* settings = BuilderHelper::Instance();
  return settings ? settings->strKeyPrefix : std::string();
}

std::array<std::uint8_t, 4> EncryptHelper::DeriveKeyBytes(std::int64_t rand_key, std::string_view prefix) {
  std::string text = std::to_string(rand_key);
  text += prefix;
  std::u16string characters;
  utf8::utf8to16(text.begin(), text.end(), std::back_inserter(characters));
  std::uint32_t crc = Crc32Helper::GetCRC32(std::u16string_view(characters));
  std::array<std::uint8_t, 4> bytes{};
  // Lowest byte first on any machine: 0x11223344 gives 44 33 22 11.
  for (int i = 0; i < encode_key_bytes_length; ++i) bytes[i] = static_cast<std::uint8_t>(crc >> (8 * i));
  return bytes;
}

void EncryptHelper::XorBlocks(std::uint8_t* msg, std::size_t size, const std::array<std::uint8_t, 4>& keyBytes) {
  // For 10 bytes this is 8, leaving the last two untouched.
  const std::size_t whole = size - size % 4;
  for (std::size_t i = 0; i < whole; i += 4)
    for (std::size_t j = 0; j < 4; ++j) msg[i + j] ^= keyBytes[j];
}

void EncryptHelper::SetKey(std::int64_t rand_key) {
  try {
    encode_key_bytes = DeriveKeyBytes(rand_key, strKeyPrefix());
  } catch (const std::exception& e) {
    engine::Debug::LogError("EncryptHelper.SetKey: no key from the seed " + std::to_string(rand_key) + " (" + e.what() + ")");
    return;
  }
  // Set only after derivation succeeded, so seed and key bytes change together.
  key = rand_key;
}

}  // namespace Quill::Net
