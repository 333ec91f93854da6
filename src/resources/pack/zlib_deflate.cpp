/*
 * Compresses bytes in one call at zlib's strongest level, into a buffer sized for the worst case.
 */
#include "resources/pack/zlib_deflate.h"

#include <zlib.h>

namespace Quill::Pack {

std::optional<Bytes> DeflateZlib(std::string_view data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) != Z_OK)
    return std::nullopt;
  // compress2 has set size to the real length, so the slack is cut off.
  out.resize(size);
  return out;
}

}  // namespace Quill::Pack
