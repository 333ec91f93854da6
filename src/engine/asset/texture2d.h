#pragma once
// A picture in memory. Pixels are stored row by row from the bottom row up, as game engines
// keep textures, so (0, 0) is the lower-left pixel. There is no GPU copy: the pixels are the
// texture, and the mip flag only tells how many levels a renderer would make.
//
// Textures made at run time belong to `RuntimeAssets()`:
//   engine::Texture2D* tex = engine::Texture2D::Create(1334, 750, engine::TextureFormat::RGBA32, false);
//   if (tex->LoadImage(bytes)) ...  // now the picture's own size
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/asset/asset.h"
#include "engine/asset/image_decode.h"
#include "engine/math/color.h"
#include "engine/math/color32.h"
#include "engine/math/rect.h"

namespace engine {

enum class TextureFormat { RGB24 = 3, RGBA32 = 4 };

class Texture2D final : public Asset {
 public:
  // A size outside 0..kMaxImageSide on either side is logged and gives an empty texture.
  // The pixels start out clear (black, and transparent where there is alpha).
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);
  // A new texture owned by the runtime store.
  static Texture2D* Create(int width, int height, TextureFormat format = TextureFormat::RGBA32,
                           bool mipChain = true);

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  // 1 without a mip chain; otherwise one level per halving down to a single pixel.
  int mipmapCount() const;

  // Decodes PNG or JPEG bytes into this texture, which takes the picture's size and keeps its
  // format (a picture without alpha reads as opaque). On failure logs why and returns false;
  // the texture is left as it was.
  bool LoadImage(std::span<const std::uint8_t> data);
  // Takes pixels decoded elsewhere (a worker's `DecodeImage`).
  void LoadDecodedImage(const DecodedImage& image);

  // Coordinates outside the texture are clamped to its edge; an empty texture reads clear.
  Color GetPixel(int x, int y) const;
  Color32 GetPixel32(int x, int y) const;
  // Every pixel, bottom row first.
  std::vector<Color32> GetPixels32() const;
  // 4 bytes per pixel whatever the format, bottom row first.
  std::vector<std::uint8_t> GetRGBA() const;

  // Writes reach what a renderer draws at the next `Apply`. A pixel outside the texture is
  // ignored; pixels whose count is not the texture's are refused with a logged error.
  void SetPixel(int x, int y, Color color);
  void SetPixels32(const std::vector<Color32>& pixels);
  void Apply() { ++revision_; }
  // Counts the applied changes, so a renderer knows when its copy is out of date.
  std::uint64_t revision() const { return revision_; }

  // Copies `source` (pixels, lower-left origin) of the active render target to (destX, destY)
  // of this texture; the part outside either is left out. False, logged, without a renderer.
  bool ReadPixels(Rect source, int destX, int destY);
  // The active render target's pixels in a rectangle, RGBA bottom row first; the renderer
  // installs it.
  using PixelReader = std::function<bool(int x, int y, int width, int height, std::vector<std::uint8_t>& rgba)>;
  static void SetPixelReader(PixelReader reader);

  // The picture as file bytes; empty for an empty texture.
  std::vector<std::uint8_t> EncodeToPNG() const;
  std::vector<std::uint8_t> EncodeToJPG(int quality = 75) const;

 private:
  int bytesPerPixel() const { return format_ == TextureFormat::RGBA32 ? 4 : 3; }

  int width_ = 0;
  int height_ = 0;
  TextureFormat format_;
  bool mipChain_;
  std::vector<std::uint8_t> data_;
  std::uint64_t revision_ = 0;
};

}  // namespace engine
