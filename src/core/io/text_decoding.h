#pragma once
// Turning file bytes into the host's UTF-8 text. Malformed input never fails: every bad
// sequence becomes U+FFFD, as the runtime the host was designed for decodes.
#include <string>
#include <string_view>

namespace Quill {

// The bytes as UTF-8; a byte-order mark is kept as a character.
std::string DecodeUtf8(std::string_view bytes);

// A leading byte-order mark chooses the encoding (UTF-8, UTF-16 or UTF-32, either byte order)
// and is dropped; without one the bytes are UTF-8.
std::string DecodeText(std::string_view bytes);

}  // namespace Quill
