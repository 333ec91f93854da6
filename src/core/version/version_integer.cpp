/*
 * Reduces a three-part version text to its first number times 10000, so "2.5.1" gives 20000.
 */
#include "core/version/version_integer.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "core/version/parse_int.h"
#include "engine/log/log.h"

namespace Quill {

std::int32_t VersionInteger::ToInt(std::optional<std::string_view> version) {
  if (!version) return 0;
  const std::string_view text = *version;
  // Two dots make three pieces; the last two are never parsed, so "3.x.y" still gives 30000.
  if (std::count(text.begin(), text.end(), '.') != 2) return 0;

  const std::optional<std::int32_t> major = ParseInt32(text.substr(0, text.find('.')));
  if (!major) return 0;
  // A wrapped product would be a plausible-looking wrong number; answer it like an unreadable one.
  const std::int64_t product = std::int64_t{*major} * 10000;
  // 214748 is the largest first number that fits; 214749 would give 2147490000.
  const bool fits = product >= std::numeric_limits<std::int32_t>::min() &&
                    product <= std::numeric_limits<std::int32_t>::max();
  const std::int32_t result = fits ? static_cast<std::int32_t>(product) : 0;
  engine::Debug::Log(fmt::format("str: {0} int: {1}", text, result));
  return result;
}

}  // namespace Quill
