#pragma once
// Pixels to PNG or JPEG bytes, and the file write that keeps a whole picture or none. Pure work
// on bytes, like decoding: a worker may encode.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// `rgba` holds 4 bytes per pixel, rows bottom-up as textures store them; the files are written
// top row first as the formats expect. Empty on a size that does not match the pixels.
std::vector<std::uint8_t> EncodePNG(int width, int height, const std::vector<std::uint8_t>& rgba);
// JPEG has no alpha: it is dropped. `quality` is kept within 1 and 100.
std::vector<std::uint8_t> EncodeJPG(int width, int height, const std::vector<std::uint8_t>& rgba, int quality);

// Writes `bytes` to a temporary file beside `path` and renames it over `path`; false, with the
// reason logged, when either step fails.
bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace engine
