/*
 * Appends JSON strings and integers to the end of a caller's text, keeping what it already holds.
 * A string is checked as UTF-8 first, repaired in a copy if needed, and only then escaped between
 * its quotes.
 */
#include "update/manifest/json_text.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include <utf8.h>

namespace Quill {
namespace {

bool NeedsEscape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// Plain bytes are copied in runs: for a"b, the quote at index 1 flushes a and sets plain to 2, and
// b goes out after the loop.
void AppendEscaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!NeedsEscape(c)) continue;
    out.append(text.data() + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(text.data() + plain, text.size() - plain);
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii || utf8::is_valid(text.begin(), text.end())) {
    AppendEscaped(out, text);
  } else {
    std::string repaired;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(repaired));
    AppendEscaped(out, repaired);
  }
  out += '"';
}

void AppendJsonInteger(std::string& out, std::int64_t value) {
  // The longest int64 text, -9223372036854775808, takes 20 characters, so to_chars cannot run out
  // of room.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace Quill
