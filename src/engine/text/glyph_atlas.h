#pragma once
// Glyphs rasterised once per font and pixel size and packed into one texture, white with the
// coverage in alpha, so a label draws as textured quads. The texture's lower-left pixel stays
// clear: a quad that shows no glyph maps there.
#include <cstdint>

#include "engine/asset/texture2d.h"
#include "engine/math/rect.h"

namespace engine {

class Font;

class GlyphAtlas {
 public:
  static constexpr int kSide = 1024;

  struct Entry {
    // The bitmap's place in the atlas, texture pixels from the lower-left corner.
    Rect pixels;
    // The bitmap's box relative to the pen, in pixels, y up.
    float left = 0, bottom = 0;
  };
  // Rasterised on first use; null when the glyph cannot be drawn or the atlas is full (logged
  // once).
  static const Entry* Find(const Font* font, std::uint32_t glyph, int pixelSize);
  // Made on first use (and again after a reset destroyed it).
  static Texture2D* texture();
};

}  // namespace engine
