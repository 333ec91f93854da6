/*
 * Turns text bytes of several Unicode encodings into UTF-8. DecodeText picks the encoding from a
 * leading byte-order mark, drops the mark and falls back to UTF-8 without one. The UTF-16 and
 * UTF-32 decoders read numbers through Unit and write them through Append. Malformed input becomes
 * U+FFFD rather than an error.
 */
#include "core/io/text_decoding.h"

#include <cstdint>
#include <iterator>

#include <utf8.h>

namespace Quill {
namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

enum class Order { Little, Big };

// The caller ensures that at + width stays within the bytes. The most significant byte is taken
// first: 41 00 read as Little gives 0x0041.
std::uint32_t Unit(std::string_view bytes, std::size_t at, std::size_t width, Order order) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    std::size_t index = order == Order::Big ? at + i : at + width - 1 - i;
    value = (value << 8) | static_cast<unsigned char>(bytes[index]);
  }
  return value;
}

void Append(std::uint32_t cp, std::string& out) {
  // utf8::append throws on surrogates and on values above 0x10FFFF, so these are replaced
  // beforehand.
  bool valid = cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
  utf8::append(valid ? cp : kReplacement, std::back_inserter(out));
}

std::string DecodeUtf16(std::string_view bytes, Order order) {
  std::string out;
  std::size_t at = 0;
  for (; at + 2 <= bytes.size(); at += 2) {
    std::uint32_t unit = Unit(bytes, at, 2, order);
    bool lead = unit >= 0xD800 && unit <= 0xDBFF;
    if (lead && at + 4 <= bytes.size()) {
      std::uint32_t trail = Unit(bytes, at + 2, 2, order);
      if (trail >= 0xDC00 && trail <= 0xDFFF) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
        // extra step of 2 below skips the trail unit.
        Append(0x10000 + ((unit - 0xD800) << 10) + (trail - 0xDC00), out);
        at += 2;
        continue;
      }
    }
    // Only one unit is consumed, so the unit after a lone lead is still decoded by itself.
    Append(unit, out);  // a lone surrogate is replaced there
  }
  if (at < bytes.size()) Append(kReplacement, out);
  return out;
}

std::string DecodeUtf32(std::string_view bytes, Order order) {
  std::string out;
  std::size_t at = 0;
  for (; at + 4 <= bytes.size(); at += 4) Append(Unit(bytes, at, 4, order), out);
  // One to three leftover bytes together become a single replacement character.
  if (at < bytes.size()) Append(kReplacement, out);
  return out;
}

}  // namespace

std::string DecodeUtf8(std::string_view bytes) {
  std::string out;
  // Only a first estimate: a replaced byte grows to the three bytes of U+FFFD.
  out.reserve(bytes.size());
  utf8::replace_invalid(bytes.begin(), bytes.end(), std::back_inserter(out), kReplacement);
  return out;
}

std::string DecodeText(std::string_view bytes) {
  // Input shorter than the mark gives a shorter substr and so does not match.
  auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  using namespace std::string_view_literals;
  // UTF-32 LE must be tested before UTF-16 LE, whose mark it begins with.
  if (starts("\xEF\xBB\xBF"sv)) return DecodeUtf8(bytes.substr(3));
  // The sv suffix keeps the zero bytes in the mark. As a plain C string the big-endian mark below
  // would be empty and match every input.
  if (starts("\xFF\xFE\0\0"sv)) return DecodeUtf32(bytes.substr(4), Order::Little);
  if (starts("\0\0\xFE\xFF"sv)) return DecodeUtf32(bytes.substr(4), Order::Big);
  if (starts("\xFF\xFE"sv)) return DecodeUtf16(bytes.substr(2), Order::Little);
  if (starts("\xFE\xFF"sv)) return DecodeUtf16(bytes.substr(2), Order::Big);
  return DecodeUtf8(bytes);
}

}  // namespace Quill
