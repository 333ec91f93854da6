#pragma once
// Pieces of the compact JSON the manifest and revision texts are written in.
#include <cstdint>
#include <string>
#include <string_view>


namespace Quill {

// A quoted JSON string. Text that is not valid UTF-8 has each bad sequence replaced by U+FFFD,
// so the result always parses.
void AppendJsonString(std::string& out, std::string_view text);
void AppendJsonInteger(std::string& out, std::int64_t value);

}  // namespace Quill
