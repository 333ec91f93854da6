#include "engine/asset/texture2d.h"

#include <algorithm>
#include <bit>

#include <fmt/format.h>

#include "engine/log/log.h"

namespace engine {
namespace {

bool SizeInRange(int width, int height) {
  return width >= 0 && height >= 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : format_(format), mipChain_(mipChain) {
  if (!SizeInRange(width, height)) {
    Debug::LogError(fmt::format("Texture2D: a size of {} x {} is out of range (0 to {}); the texture is empty",
                                width, height, kMaxImageSide));
    return;
  }
  width_ = width;
  height_ = height;
  data_.assign(static_cast<std::size_t>(width_) * height_ * bytesPerPixel(), 0);
}

Texture2D* Texture2D::Create(int width, int height, TextureFormat format, bool mipChain) {
  return RuntimeAssets().Create<Texture2D>(width, height, format, mipChain);
}

int Texture2D::mipmapCount() const {
  if (!mipChain_) return 1;
  unsigned side = static_cast<unsigned>(std::max({width_, height_, 1}));
  return std::bit_width(side);
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> data) {
  std::string error;
  std::optional<DecodedImage> image = DecodeImage(data, error);
  if (!image) {
    Debug::LogError(fmt::format("Texture2D.LoadImage: cannot decode the picture for '{}' ({} bytes): {}", name(),
                                data.size(), error));
    return false;
  }
  LoadDecodedImage(*image);
  return true;
}

void Texture2D::LoadDecodedImage(const DecodedImage& image) {
  const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
  if (!SizeInRange(image.width, image.height) || image.rgba.size() != pixels * 4) {
    Debug::LogError(fmt::format("Texture2D: decoded pixels for '{}' do not match their size {} x {}", name(),
                                image.width, image.height));
    return;
  }
  width_ = image.width;
  height_ = image.height;
  if (format_ == TextureFormat::RGBA32) {
    data_ = image.rgba;
    return;
  }
  data_.resize(pixels * 3);
  for (std::size_t i = 0; i < pixels; ++i) std::copy_n(&image.rgba[i * 4], 3, &data_[i * 3]);
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  if (width_ == 0 || height_ == 0) return {0, 0, 0, 0};
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const std::uint8_t* p = &data_[(static_cast<std::size_t>(y) * width_ + x) * bytesPerPixel()];
  return {p[0], p[1], p[2], format_ == TextureFormat::RGBA32 ? p[3] : std::uint8_t{255}};
}

Color Texture2D::GetPixel(int x, int y) const { return GetPixel32(x, y); }

std::vector<Color32> Texture2D::GetPixels32() const {
  std::vector<Color32> out;
  out.reserve(static_cast<std::size_t>(width_) * height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out.push_back(GetPixel32(x, y));
  return out;
}

}  // namespace engine
