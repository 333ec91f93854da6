#pragma once
// The fields of a voice message's name.
#include <cstdint>
#include <optional>
#include <string>

namespace voice {

// The fourth "_"-separated field read as a decimal integer; nothing when there are fewer than
// four fields or the fourth is not an integer.
std::optional<std::int32_t> ClipKind(const std::string& clipName);

}  // namespace voice
