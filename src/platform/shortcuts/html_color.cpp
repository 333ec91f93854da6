/*
 * Turns a colour text into four float channels. A text starting with "#" is read as hexadecimal
 * digits and anything else is looked up in the name table; both ways end in FromRgba. What fits
 * neither gives no colour.
 */
#include "platform/shortcuts/html_color.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace {

// Packed as RRGGBBAA. Names must be lower case here, because only the searched text is lowered.
constexpr std::array<std::pair<std::string_view, unsigned>, 22> kNames{{
    {"red", 0xff0000ff},     {"cyan", 0x00ffffff},     {"blue", 0x0000ffff},      {"darkblue", 0x0000a0ff},
    {"lightblue", 0xadd8e6ff}, {"purple", 0x800080ff}, {"yellow", 0xffff00ff},    {"lime", 0x00ff00ff},
    {"fuchsia", 0xff00ffff}, {"white", 0xffffffff},    {"silver", 0xc0c0c0ff},    {"grey", 0x808080ff},
    {"black", 0x000000ff},   {"orange", 0xffa500ff},   {"brown", 0xa52a2aff},     {"maroon", 0x800000ff},
    {"green", 0x008000ff},   {"olive", 0x808000ff},    {"navy", 0x000080ff},      {"teal", 0x008080ff},
    {"aqua", 0x00ffffff},    {"magenta", 0xff00ffff},
}};

// Orange, 0xffa500ff, gives 255, 165, 0 and 255, so about (1, 0.647, 0, 1).
engine::Color FromRgba(unsigned rgba) {
  auto channel = [rgba](int shift) { return static_cast<float>((rgba >> shift) & 0xff) / 255.0f; };
  return {channel(24), channel(16), channel(8), channel(0)};
}

}  // namespace

std::optional<engine::Color> ParseHtmlColor(std::string_view text) {
  if (!text.empty() && text.front() == '#') {
    std::string_view digits = text.substr(1);
    if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
    // Needed before stoul, which would accept a sign or leading spaces.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
      return std::nullopt;
    unsigned value = static_cast<unsigned>(std::stoul(std::string(digits), nullptr, 16));
    // Six digits get full alpha: 0x102030 becomes 0x102030ff.
    return FromRgba(digits.size() == 6 ? (value << 8) | 0xff : value);
  }
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const auto& [name, rgba] : kNames)
    if (name == lower) return FromRgba(rgba);
  return std::nullopt;
}
