#pragma once
// Inflating a zlib stream (RFC 1950: header, deflate data, Adler-32 check), the coding of the
// package files of a prefixed build and of downloaded resources.
#include <cstddef>
#include <limits>
#include <optional>
#include <string>

#include "core/bytes.h"

namespace Quill {

// The inflated bytes, or nothing with `error` set when the stream is malformed, fails its
// check, ends early or would inflate to more than `limit` bytes (a small stream from outside
// can expand a thousandfold). Bytes after the end of the stream are ignored.
std::optional<Bytes> InflateZlib(const Bytes& compressed, std::string& error,
                                 std::size_t limit = std::numeric_limits<std::size_t>::max());

}  // namespace Quill
