#pragma once
// A font read from TrueType or OpenType bytes (FreeType), shaped with HarfBuzz. Layout asks it
// for metrics in font units and scales them to the pixel size it lays out at, so one font serves
// every size and a glyph's outline is read once.
//
// The default font is DejaVu Sans with WenQuanYi Micro Hei behind it, so Chinese text shows:
// characters the font lacks come from its first fallback that has them.
//
//   engine::Font* f = engine::Font::CreateFromBytes("title", bytesFromABundle);
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset/asset.h"
#include "engine/object/ref.h"

namespace engine {

struct FontFace;

class Font final : public Asset {
 public:
  static constexpr std::string_view kTypeTag = "Font";
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kCjkPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

  // The outline of one glyph in font units, relative to the pen on the baseline.
  struct Glyph {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    float advance = 0;
  };
  // One shaped character: its glyph, where HarfBuzz moves the pen and how far it offsets the
  // glyph from the pen, in font units. Characters merged into another's glyph have no glyph of
  // their own and no advance.
  struct Shaped {
    bool ownGlyph = false;
    std::uint32_t glyph = 0;
    float advance = 0;
    float xOffset = 0, yOffset = 0;
  };

  Font(std::string name, std::unique_ptr<FontFace> face);
  ~Font() override;

  // A font over `bytes` owned by `store`; null, with a logged error naming `name`, when they are
  // not a font.
  static Font* CreateFromBytes(std::string name, std::vector<std::uint8_t> bytes, AssetStore& store = RuntimeAssets());
  static Font* CreateFromFile(const std::string& path, AssetStore& store = RuntimeAssets());
  // Made on first use and kept for the program; null, logged, when the font files are missing.
  static Font* GetDefault();

  const std::string& familyName() const;
  float unitsPerEm() const;
  // Above the baseline (positive) and below it (negative), and the distance between baselines.
  float ascender() const;
  float descender() const;
  float lineGap() const;

  bool HasCharacter(char32_t c) const;
  // This font, or the first fallback that has `c`; this font when none has it.
  const Font* FontFor(char32_t c) const;
  void AddFallback(Font* font);
  const std::vector<Ref<Font>>& fallbacks() const { return fallbacks_; }

  // Read once per glyph, then from the cache.
  const Glyph& GlyphBox(std::uint32_t glyph) const;

  // A glyph rasterised at a pixel size: coverage bytes, top row first, and where the bitmap
  // sits relative to the pen (left edge, top edge above the baseline).
  struct Bitmap {
    int width = 0, rows = 0, left = 0, top = 0;
    std::vector<std::uint8_t> coverage;
  };
  // False when FreeType cannot draw it.
  bool RenderGlyph(std::uint32_t glyph, int pixelSize, Bitmap& out) const;
  // One entry per code point, with standard and contextual ligatures off so every character
  // keeps its own glyph; kerning stays.
  void Shape(const char32_t* text, std::size_t count, std::vector<Shaped>& out) const;

 private:
  std::unique_ptr<FontFace> face_;
  std::vector<Ref<Font>> fallbacks_;
};

}  // namespace engine
