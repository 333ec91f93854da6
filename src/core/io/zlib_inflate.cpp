/*
 * Inflates a whole in-memory zlib block by looping over one z_stream: input goes in as slices,
 * output comes out through a 64 KiB stack buffer and is appended to the result. The limit is
 * tested before each append, so the result never grows past it. Each return after a successful
 * inflateInit is preceded by inflateEnd, which frees zlib's state.
 */
#include "core/io/zlib_inflate.h"

#include <algorithm>
#include <climits>

#include <zlib.h>

namespace Quill {

std::optional<Bytes> InflateZlib(const Bytes& compressed, std::string& error, std::size_t limit) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) {
    error = stream.msg ? stream.msg : "cannot start inflating";
    return std::nullopt;
  }
  Bytes out;
  std::uint8_t buffer[64 * 1024];
  std::size_t consumed = 0;
  int result;
  for (;;) {
    if (stream.avail_in == 0 && consumed < compressed.size()) {
      // zlib counts in 32 bits; a larger block is fed in slices.
      const std::size_t slice = std::min<std::size_t>(compressed.size() - consumed, UINT_MAX);
      stream.next_in = const_cast<Bytef*>(compressed.data() + consumed);
      stream.avail_in = static_cast<uInt>(slice);
      consumed += slice;
    }
    stream.next_out = buffer;
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_NO_FLUSH);
    const std::size_t produced = sizeof buffer - stream.avail_out;
    // out.size() never exceeds limit, so the subtraction cannot wrap. With a limit of 100 and 90
    // bytes held, a round producing 11 is refused.
    if (produced > limit - out.size()) {
      error = "the zlib stream inflates to more than " + std::to_string(limit) + " bytes";
      inflateEnd(&stream);
      return std::nullopt;
    }
    out.insert(out.end(), buffer, buffer + produced);
    if (result == Z_OK) continue;
    // Z_BUF_ERROR means only that no progress was possible: with another slice to feed the loop
    // goes on, without one the stream was cut short.
    if (result == Z_BUF_ERROR && stream.avail_in == 0 && consumed < compressed.size()) continue;
    break;
  }
  if (result != Z_STREAM_END) {
    error = result == Z_BUF_ERROR ? "the zlib stream ends early"
            : stream.msg          ? stream.msg
                                  : "the zlib stream is malformed";
  }
  inflateEnd(&stream);
  if (result != Z_STREAM_END) return std::nullopt;
  return out;
}

}  // namespace Quill
