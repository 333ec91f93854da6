/*
 * Finds a glyph's place in one shared texture, drawing it there when a font, glyph and pixel size
 * are first asked for together. Find looks in the map, and on a miss rasterises, picks a spot on
 * the current row, writes the pixels and records the entry. All state sits in the static Atlas
 * behind A(), and no glyph is evicted.
 */
#include "engine/text/glyph_atlas.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/log/log.h"
#include "engine/object/ref.h"
#include "engine/text/font.h"

namespace engine {
namespace {

// Shelves: glyphs fill a row left to right; a row is as high as its tallest glyph.
struct Atlas {
  Ref<Texture2D> texture;
  std::map<std::tuple<const Font*, std::uint32_t, int>, GlyphAtlas::Entry> entries;
  int x = 1, y = 1, rowHeight = 0;
  bool full = false;
};

Atlas& A() {
  static Atlas atlas;
  // Entries describe places in the lost texture, so they and the row position are reset with it.
  if (!atlas.texture) {
    atlas = Atlas{};
    atlas.texture = Texture2D::Create(GlyphAtlas::kSide, GlyphAtlas::kSide, TextureFormat::RGBA32, false);
    atlas.texture->SetName("glyph atlas");
  }
  return atlas;
}

}  // namespace

Texture2D* GlyphAtlas::texture() { return A().texture.get(); }

const GlyphAtlas::Entry* GlyphAtlas::Find(const Font* font, std::uint32_t glyph, int pixelSize) {
  Atlas& a = A();
  auto key = std::make_tuple(font, glyph, pixelSize);
  if (auto it = a.entries.find(key); it != a.entries.end()) return &it->second;
  Font::Bitmap bitmap;
  if (a.full || pixelSize <= 0 || !font->RenderGlyph(glyph, pixelSize, bitmap)) return nullptr;
  const int w = bitmap.width + 1, h = bitmap.rows + 1;  // one clear pixel between glyphs
  // With x at 1000, a glyph 29 wide needs 30 and would pass 1024, so a new row starts above this
  // one.
  if (a.x + w > kSide) a.x = 1, a.y += a.rowHeight, a.rowHeight = 0;
  if (a.y + h > kSide || w > kSide) {
    // Stays set, so later misses skip rasterising, while glyphs already stored are still found.
    a.full = true;
    Debug::LogError("GlyphAtlas: the atlas is full; glyphs not yet drawn will not show");
    return nullptr;
  }
  Texture2D* tex = a.texture.get();
  // Coverage starts at the top row but texture y runs up, so rows are flipped.
  for (int r = 0; r < bitmap.rows; ++r)
    for (int c = 0; c < bitmap.width; ++c)
      tex->SetPixel(a.x + c, a.y + bitmap.rows - 1 - r,
                    {1, 1, 1, bitmap.coverage[static_cast<std::size_t>(r) * bitmap.width + c] / 255.0f});
  tex->Apply();
  Entry e{{static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(bitmap.width), static_cast<float>(bitmap.rows)},
          static_cast<float>(bitmap.left), static_cast<float>(bitmap.top - bitmap.rows)};
  a.x += w;
  a.rowHeight = std::max(a.rowHeight, h);
  return &a.entries.emplace(key, e).first->second;
}

}  // namespace engine
