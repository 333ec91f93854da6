#pragma once
// MD5 digests as text. `type` is a numeric format applied to each of the sixteen digest bytes:
// "x" or "X" (lower- or upper-case hexadecimal), optionally followed by a minimum digit count of
// up to two digits; "x2" gives the usual 32-character digest. Any other format is logged as an
// error and gives "".
#include <istream>
#include <string>
#include <string_view>

#include "core/bytes.h"

class FernMD5 {
 public:
  FernMD5() = delete;

  static std::string From(const Bytes& bytes, std::string_view type);
  // Reads the stream to its end; a read failure is logged and gives "".
  static std::string From(std::istream& stream, std::string_view type);
  // The text's UTF-8 bytes.
  static std::string From(std::string_view text, std::string_view type);
};
