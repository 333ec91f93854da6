/*
 * Reads a 32-bit integer by trimming the text, taking off one sign and gathering digits in 64
 * bits, with an empty optional for every failure.
 */
#include "core/version/parse_int.h"

#include <limits>

namespace Quill {
namespace {

constexpr std::string_view kWhiteSpace = "\t\n\v\f\r ";

}  // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);

  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A lone "+" or "-" has no digits left.
  if (text.empty()) return std::nullopt;

  // One past int32's largest magnitude, so that -2147483648 still fits.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    // Testing after each digit keeps the 64-bit sum from overflowing, however long the text is.
    if (magnitude > kLimit) return std::nullopt;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  // 2147483648 passes the loop but fits only when negative.
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace Quill
