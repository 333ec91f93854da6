#include "engine/asset/image_decode.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <memory>

#include <fmt/format.h>

namespace engine {
namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// stb reads many more formats; the engine promises PNG and JPEG only, and the less used
// decoders are not worth exposing to downloaded bytes.
bool IsPngOrJpeg(std::span<const std::uint8_t> bytes) {
  return StartsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}) || StartsWith(bytes, {0xFF, 0xD8, 0xFF});
}

// stb's reason, which can be missing or empty for a stream that is cut short.
std::string FailureReason() {
  const char* reason = stbi_failure_reason();
  return reason && *reason ? reason : "the picture data is damaged or cut short";
}

}  // namespace

std::optional<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes, std::string& error) {
  if (bytes.empty()) {
    error = "no bytes";
    return std::nullopt;
  }
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    error = fmt::format("{} bytes is too large a picture", bytes.size());
    return std::nullopt;
  }
  if (!IsPngOrJpeg(bytes)) {
    error = "not a PNG or JPEG picture";
    return std::nullopt;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
    error = FailureReason();
    return std::nullopt;
  }
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) {
    error = fmt::format("a picture of {} x {} is larger than {} pixels on a side", width, height, kMaxImageSide);
    return std::nullopt;
  }
  std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
      stbi_load_from_memory(data, length, &width, &height, &channels, 4), &stbi_image_free);
  if (!pixels) {
    error = FailureReason();
    return std::nullopt;
  }
  DecodedImage image;
  image.width = width;
  image.height = height;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  image.rgba.resize(row * static_cast<std::size_t>(height));
  // stb gives the top row first.
  for (int y = 0; y < height; ++y)
    std::memcpy(image.rgba.data() + row * static_cast<std::size_t>(height - 1 - y),
                pixels.get() + row * static_cast<std::size_t>(y), row);
  return image;
}

}  // namespace engine
