#pragma once
// PNG and JPEG pictures to pixels. Pure work on bytes that touches no engine object, so a
// worker can decode and hand the result to the main thread, where a texture takes it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct DecodedImage {
  int width = 0;
  int height = 0;
  // 4 bytes per pixel (r, g, b, a), rows bottom-up as textures store them.
  std::vector<std::uint8_t> rgba;
};

// The largest picture side accepted; larger pictures are refused before any pixel is unpacked.
inline constexpr int kMaxImageSide = 16384;

// The picture, or nothing with the reason in `error`. Only PNG and JPEG are accepted.
std::optional<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace engine
