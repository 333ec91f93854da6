/*
 * Keeps a picture as one byte vector and moves pixels between it and colours, picture files and
 * the render target. Pixel (x, y) starts at byte (y * width_ + x) * bytesPerPixel(), so size,
 * format and vector have to stay in step. Loading a picture raises the revision by itself, while
 * SetPixel, SetPixels32 and ReadPixels leave Apply to the caller. ReadPixels depends on one reader
 * shared by all textures, which must be installed first.
 */
#include "engine/asset/texture2d.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <fmt/format.h>

#include "engine/asset/image_encode.h"
#include "engine/log/log.h"

namespace engine {
namespace {

// Built on first use, so it can be set during static initialisation in any order. It stays empty
// until a reader is installed, which is what ReadPixels tests.
Texture2D::PixelReader& Reader() {
  static Texture2D::PixelReader reader;
  return reader;
}

bool SizeInRange(int width, int height) {
  return width >= 0 && height >= 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : format_(format), mipChain_(mipChain) {
  if (!SizeInRange(width, height)) {
    Debug::LogError(fmt::format("Texture2D: a size of {} x {} is out of range (0 to {}); the texture is empty",
                                width, height, kMaxImageSide));
    // Leaves before the size is stored, so both sides remain 0 and agree with the empty data_.
    return;
  }
  width_ = width;
  height_ = height;
  // The cast comes first so that the product is formed in size_t and not in int.
  data_.assign(static_cast<std::size_t>(width_) * height_ * bytesPerPixel(), 0);
}

Texture2D* Texture2D::Create(int width, int height, TextureFormat format, bool mipChain) {
  return RuntimeAssets().Create<Texture2D>(width, height, format, mipChain);
}

int Texture2D::mipmapCount() const {
  if (!mipChain_) return 1;
  unsigned side = static_cast<unsigned>(std::max({width_, height_, 1}));
  // The bit width of the longer side is its number of halvings plus one: 1334 lies between 1024
  // and 2047 and gives 11. The 1 in the maximum keeps an empty texture at one level.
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
  // Checked before any member changes, so a refused image leaves the texture as it was. The copies
  // below rely on exactly four bytes per pixel.
  if (!SizeInRange(image.width, image.height) || image.rgba.size() != pixels * 4) {
    Debug::LogError(fmt::format("Texture2D: decoded pixels for '{}' do not match their size {} x {}", name(),
                                image.width, image.height));
    return;
  }
  width_ = image.width;
  height_ = image.height;
  Apply();
  if (format_ == TextureFormat::RGBA32) {
    data_ = image.rgba;
    return;
  }
  // RGB24 drops each pixel's fourth byte: pixel 2 is read from offset 8 and written at offset 6.
  data_.resize(pixels * 3);
  for (std::size_t i = 0; i < pixels; ++i) std::copy_n(&image.rgba[i * 4], 3, &data_[i * 3]);
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  // Must precede the clamps, since a side of 0 would give them an upper bound of -1, below the
  // lower one.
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

void Texture2D::SetPixel(int x, int y, Color color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Clamping first keeps the result within a byte; 0.5 becomes 127.5 and rounds to 128.
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  std::uint8_t* p = &data_[(static_cast<std::size_t>(y) * width_ + x) * bytesPerPixel()];
  p[0] = byte(color.r);
  p[1] = byte(color.g);
  p[2] = byte(color.b);
  if (format_ == TextureFormat::RGBA32) p[3] = byte(color.a);
}

void Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
  // The loop below indexes data_ by the caller's count, so the two must be equal.
  if (pixels.size() != static_cast<std::size_t>(width_) * height_) {
    Debug::LogError(fmt::format("Texture2D.SetPixels32: {} pixels for '{}', which has {} x {}", pixels.size(), name(),
                                width_, height_));
    return;
  }
  const int bpp = bytesPerPixel();
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    std::uint8_t* p = &data_[i * bpp];
    p[0] = pixels[i].r;
    p[1] = pixels[i].g;
    p[2] = pixels[i].b;
    if (bpp == 4) p[3] = pixels[i].a;
  }
}

// Replaces the reader for all textures; an empty function takes it away again.
void Texture2D::SetPixelReader(PixelReader reader) { Reader() = std::move(reader); }

bool Texture2D::ReadPixels(Rect source, int destX, int destY) {
  if (!Reader()) {
    Debug::LogError("Texture2D.ReadPixels: no renderer is open");
    return false;
  }
  int x = static_cast<int>(std::lround(source.x)), y = static_cast<int>(std::lround(source.y));
  int w = static_cast<int>(std::lround(source.width)), h = static_cast<int>(std::lround(source.height));
  // Keep the part that lands inside this texture.
  w = std::min(w, width_ - destX);
  // The far edges are trimmed first, then the near ones. With a width of 100, destX -10 and a
  // source 50 wide from x 0, w stays 50 here, then x becomes 10, w 40 and destX 0. destX is zeroed
  // last because the other two adjustments use it.
  h = std::min(h, height_ - destY);
  if (destX < 0) x -= destX, w += destX, destX = 0;
  if (destY < 0) y -= destY, h += destY, destY = 0;
  // No overlap counts as success, and the reader is not called.
  if (w <= 0 || h <= 0) return true;
  // The reader fills a scratch buffer, so a failed or wrongly sized read leaves this texture
  // untouched.
  std::vector<std::uint8_t> rgba;
  if (!Reader()(x, y, w, h, rgba) || rgba.size() != static_cast<std::size_t>(w) * h * 4) return false;
  // Each source pixel has four bytes, of which the first bpp are kept, so RGB24 loses the alpha.
  const int bpp = bytesPerPixel();
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col)
      std::copy_n(&rgba[(static_cast<std::size_t>(row) * w + col) * 4], bpp,
                  &data_[(static_cast<std::size_t>(destY + row) * width_ + destX + col) * bpp]);
  return true;
}

std::vector<std::uint8_t> Texture2D::GetRGBA() const {
  if (format_ == TextureFormat::RGBA32) return data_;
  std::vector<std::uint8_t> rgba;
  rgba.reserve(data_.size() / 3 * 4);
  // The bound is written as a sum because size() - 2 would wrap round for an empty texture.
  for (std::size_t i = 0; i + 2 < data_.size(); i += 3) rgba.insert(rgba.end(), {data_[i], data_[i + 1], data_[i + 2], 255});
  return rgba;
}

// Both encoders receive four-byte pixels whatever the texture's format.
std::vector<std::uint8_t> Texture2D::EncodeToPNG() const { return EncodePNG(width_, height_, GetRGBA()); }

std::vector<std::uint8_t> Texture2D::EncodeToJPG(int quality) const { return EncodeJPG(width_, height_, GetRGBA(), quality); }

}  // namespace engine
