/*
 * Drops three fields, then parses the text before the next "_": "a_b_c_4_7" gives 4.
 */
#include "audio/voice/clip_name.h"

#include <charconv>
#include <string_view>

namespace voice {

std::optional<std::int32_t> ClipKind(const std::string& clipName) {
  std::string_view rest(clipName);
  for (int skip = 0; skip < 3; ++skip) {
    std::size_t cut = rest.find('_');
    if (cut == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(cut + 1);
  }
  std::string_view field = rest.substr(0, rest.find('_'));
  // from_chars accepts a minus sign but no plus.
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  std::int32_t kind = 0;
  auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), kind);
  // The number must fill the field, so "4x" gives nothing, as does an overflow.
  if (field.empty() || ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return kind;
}

}  // namespace voice
