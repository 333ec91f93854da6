#pragma once
// An HTML colour text: "#" and six (RRGGBB) or eight (RRGGBBAA) hexadecimal digits, or one of
// the usual colour names.
#include <optional>
#include <string_view>

#include "engine/math/color.h"

std::optional<engine::Color> ParseHtmlColor(std::string_view text);
