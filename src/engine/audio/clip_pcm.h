#pragma once
// Float samples as the voice formats store them: the value x 32767 truncated toward zero, of
// which the low 16 bits are kept (so 1.0 is 32767 and -1.0 is -32767; values outside -1..1 wrap
// as the stored formats always have). The sound layer's own ToPcm16 rounds and clamps instead.
#include <cmath>
#include <cstdint>

namespace engine {

inline std::int16_t TruncatedPcm16(float value) {
  const float scaled = value * 32767.0f;
  // Within the range of int32 the cast truncates toward zero, which is the common case.
  if (std::fabs(scaled) < 2147483520.0f) return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::int32_t>(scaled) & 0xFFFF));
  if (!std::isfinite(scaled)) return 0;
  const auto wrapped = static_cast<std::int64_t>(std::fmod(std::trunc(static_cast<double>(scaled)), 65536.0));
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(wrapped & 0xFFFF));
}

}  // namespace engine
