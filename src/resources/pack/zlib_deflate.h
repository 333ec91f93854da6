#pragma once
// Compressing bytes into a zlib stream (RFC 1950), the coding of a prefixed package's files.
#include <optional>
#include <string_view>

#include "core/bytes.h"

namespace Quill::Pack {

// Nothing only when memory runs out.
std::optional<Bytes> DeflateZlib(std::string_view data);

}  // namespace Quill::Pack
