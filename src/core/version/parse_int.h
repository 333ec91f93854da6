#pragma once
// The lenient integer rule that version texts are read with.
#include <cstdint>
#include <optional>
#include <string_view>

namespace Quill {

// Decimal digits with one optional leading sign, surrounded by any amount of white space (tab,
// line feed, vertical tab, form feed, carriage return, space). Anything else, an empty text or a
// value outside int32 gives no number.
std::optional<std::int32_t> ParseInt32(std::string_view text);

}  // namespace Quill
