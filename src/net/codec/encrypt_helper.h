#pragma once
// The coding of game-server bodies: a 4-byte XOR key derived from the seed the server hands
// out, plus DES-CBC routines (PKCS#7 padding) offered to scripts.
//
// The key prefix and the DES IV are deployment settings: `strKeyPrefix` and `rgbIV` of the
// build settings (BuilderHelper) in the package's "init" scene.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/bytes.h"

namespace Quill::Net {

class EncryptHelper {
 public:
  EncryptHelper() = delete;

  // The server's key seed; 0 means bodies travel unchanged.
  static inline std::int64_t key = 0;
  static inline std::array<std::uint8_t, 4> encode_key_bytes{};
  static constexpr std::int32_t encode_key_bytes_length = 4;

  // The build settings' values ("" and none when there are no settings).
  static std::string strKeyPrefix();
  // Null (logged) when the setting is not 16 hexadecimal digits.
  static std::optional<Bytes> rgbIV();

  // Stores the seed and derives the key bytes from the seed's decimal text followed by the
  // prefix. A text the checksum cannot fold (one to three characters) is logged and leaves
  // the key as it was.
  static void SetKey(std::int64_t rand_key);
  static bool NeedEncodeMsg() { return key != 0; }
  // XORs each whole 4-byte block with the key bytes; the last 1 to 3 bytes stay as they are.
  // The same call codes and decodes.
  static void EncodeMsgContent(Bytes& msg) { EncodeMsgContent(msg.data(), msg.size()); }
  static void EncodeMsgContent(std::uint8_t* msg, std::size_t size) { XorBlocks(msg, size, encode_key_bytes); }

  // The key bytes of `rand_key` under `prefix`, for the client and for a server of our own;
  // throws std::out_of_range when the text has one to three characters.
  static std::array<std::uint8_t, 4> DeriveKeyBytes(std::int64_t rand_key, std::string_view prefix);
  static void XorBlocks(std::uint8_t* msg, std::size_t size, const std::array<std::uint8_t, 4>& keyBytes);

  // DES-CBC with the caller's 8-byte key and the settings' IV; none (logged) on any cipher error.
  static std::optional<Bytes> EncryptDES(const Bytes& encryptBuffer, const Bytes& rgbKey);
  static std::optional<Bytes> DecryptDES(const Bytes& decryptBuffer, const Bytes& rgbKey);
  static std::optional<Bytes> DecryptDES(const Bytes& decryptBuffer, int start, int length, const Bytes& rgbKey);

  // Loads OpenSSL's legacy provider (where single DES lives) once; false, with an error line
  // naming what is missing, when it cannot. The DES routines call it too.
  static bool LoadCipher();
};

}  // namespace Quill::Net
