/*
 * Opens fonts with FreeType and shapes text with HarfBuzz, giving layout its measures and glyph
 * bitmaps. OpenFace hands one copy of the bytes to both libraries, and each Font owns the
 * resulting FontFace. Shape, GlyphBox and the metrics answer in font units, to be scaled by size
 * over unitsPerEm; RenderGlyph works in pixels. Glyph boxes and the choice of fallback font are
 * cached in the face, and the shaping buffer is shared, so these calls belong on one thread.
 */
#include "engine/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/log/log.h"

namespace engine {

// Both libraries read from `bytes` without copying, so the vector must not change while the
// handles live. The destructor's body runs before the members are destroyed, so the bytes are
// still there when the handles are released.
struct FontFace {
  std::vector<std::uint8_t> bytes;  // FreeType and HarfBuzz read the face from these
  FT_Face ft = nullptr;
  hb_blob_t* blob = nullptr;
  hb_face_t* hbFace = nullptr;
  hb_font_t* hb = nullptr;
  std::string family;
  mutable std::unordered_map<std::uint32_t, Font::Glyph> glyphs;
  mutable std::unordered_map<char32_t, const Font*> fontFor;

  ~FontFace() {
    if (hb) hb_font_destroy(hb);
    if (hbFace) hb_face_destroy(hbFace);
    if (blob) hb_blob_destroy(blob);
    if (ft) FT_Done_Face(ft);
  }
};

namespace {

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) Debug::LogError("Font: FreeType did not start");
    return l;
  }();
  return library;
}

// One shaping buffer for the main thread, where layout runs.
hb_buffer_t* Buffer() {
  static hb_buffer_t* buffer = hb_buffer_create();
  return buffer;
}

// Turning these features off keeps letters such as f and i apart, so Shape can give each character
// its own glyph and advance.
const std::vector<hb_feature_t>& NoLigatures() {
  static const std::vector<hb_feature_t> features = [] {
    std::vector<hb_feature_t> out;
    for (const char* f : {"liga=0", "clig=0", "dlig=0", "hlig=0", "calt=0", "rlig=0"}) {
      hb_feature_t feature;
      if (hb_feature_from_string(f, -1, &feature)) out.push_back(feature);
    }
    return out;
  }();
  return features;
}

std::unique_ptr<FontFace> OpenFace(const std::string& name, std::vector<std::uint8_t> bytes) {
  auto face = std::make_unique<FontFace>();
  // Moved in before FreeType opens them, as it keeps the pointer it is given.
  face->bytes = std::move(bytes);
  FT_Library lib = Library();
  if (!lib || face->bytes.empty() ||
      FT_New_Memory_Face(lib, face->bytes.data(), static_cast<FT_Long>(face->bytes.size()), 0, &face->ft) != 0 ||
      !FT_IS_SCALABLE(face->ft)) {
    Debug::LogError(fmt::format("Font '{}': the bytes are not a scalable font", name));
    return nullptr;
  }
  face->blob = hb_blob_create(reinterpret_cast<const char*>(face->bytes.data()),
                              static_cast<unsigned>(face->bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  face->hbFace = hb_face_create(face->blob, 0);
  face->hb = hb_font_create(face->hbFace);
  // Shaping in font units; layout scales to the size it wants.
  hb_font_set_scale(face->hb, face->ft->units_per_EM, face->ft->units_per_EM);
  face->family = face->ft->family_name ? face->ft->family_name : name;
  return face;
}

}  // namespace

Font::Font(std::string name, std::unique_ptr<FontFace> face) : Asset(std::move(name)), face_(std::move(face)) {}
Font::~Font() = default;

Font* Font::CreateFromBytes(std::string name, std::vector<std::uint8_t> bytes, AssetStore& store) {
  auto face = OpenFace(name, std::move(bytes));
  if (!face) return nullptr;
  return store.Create<Font>(std::move(name), std::move(face));
}

Font* Font::CreateFromFile(const std::string& path, AssetStore& store) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Debug::LogError(fmt::format("Font: cannot read '{}'", path));
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return CreateFromBytes(path, std::move(bytes), store);
}

Font* Font::GetDefault() {
  // The default fonts never change, so they outlive resets; the store is never freed, as the
  // handles it would release at exit may be gone before it.
  static AssetStore* store = new AssetStore;
  static Ref<Font> font;
  // A failed load leaves the handle empty, so the next call tries again. A missing CJK font is
  // logged but still leaves the default font in use.
  if (!font) {
    font = CreateFromFile(kDefaultPath, *store);
    if (font)
      if (Font* cjk = CreateFromFile(kCjkPath, *store)) font->AddFallback(cjk);
  }
  return font.get();
}

const std::string& Font::familyName() const { return face_->family; }
float Font::unitsPerEm() const { return static_cast<float>(face_->ft->units_per_EM); }
float Font::ascender() const { return static_cast<float>(face_->ft->ascender); }
float Font::descender() const { return static_cast<float>(face_->ft->descender); }
// FreeType's height is the distance between two baselines, ascender and descender included, not
// just the space between lines.
float Font::lineGap() const { return static_cast<float>(face_->ft->height); }

bool Font::HasCharacter(char32_t c) const { return FT_Get_Char_Index(face_->ft, c) != 0; }

// Asks this font first, then its fallbacks in the order they were added, and answers with this
// font when none has the character. Each answer is cached; a fallback's own fallbacks are not
// asked.
const Font* Font::FontFor(char32_t c) const {
  auto [it, added] = face_->fontFor.try_emplace(c, this);
  if (added && !HasCharacter(c))
    for (const auto& f : fallbacks_)
      if (f && f->HasCharacter(c)) {
        it->second = f.get();
        break;
      }
  return it->second;
}

void Font::AddFallback(Font* font) {
  if (!font || font == this) return;
  fallbacks_.emplace_back(font);
  // Characters cached as missing may be in the new font.
  face_->fontFor.clear();
}

const Font::Glyph& Font::GlyphBox(std::uint32_t glyph) const {
  auto [it, added] = face_->glyphs.try_emplace(glyph);
  // A glyph that fails to load keeps its default box and is not tried again. For one with bearing
  // 700 and height 710, the bottom comes out at 700 - 710 = -10.
  if (added && FT_Load_Glyph(face_->ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
    const FT_Glyph_Metrics& m = face_->ft->glyph->metrics;
    it->second = {static_cast<float>(m.horiBearingX), static_cast<float>(m.horiBearingY - m.height),
                  static_cast<float>(m.horiBearingX + m.width), static_cast<float>(m.horiBearingY),
                  static_cast<float>(m.horiAdvance)};
  }
  return it->second;
}

bool Font::RenderGlyph(std::uint32_t glyph, int pixelSize, Bitmap& out) const {
  FT_Face ft = face_->ft;
  // Unhinted, so the bitmap keeps the outline's proportions that layout measured.
  if (FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
      FT_Load_Glyph(ft, glyph, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0 ||
      ft->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
    return false;
  const FT_Bitmap& b = ft->glyph->bitmap;
  out.width = static_cast<int>(b.width);
  out.rows = static_cast<int>(b.rows);
  out.left = ft->glyph->bitmap_left;
  out.top = ft->glyph->bitmap_top;
  out.coverage.resize(static_cast<std::size_t>(out.width) * out.rows);
  // Rows are copied one by one because pitch, the step between rows in FreeType's buffer, can be
  // larger than the width.
  for (int r = 0; r < out.rows; ++r)
    std::copy_n(b.buffer + static_cast<std::ptrdiff_t>(r) * b.pitch, out.width, &out.coverage[static_cast<std::size_t>(r) * out.width]);
  return true;
}

void Font::Shape(const char32_t* text, std::size_t count, std::vector<Shaped>& out) const {
  out.assign(count, Shaped{});
  if (count == 0) return;
  hb_buffer_t* buffer = Buffer();
  hb_buffer_clear_contents(buffer);
  hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_CHARACTERS);
  hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text), static_cast<int>(count), 0,
                      static_cast<int>(count));
  // Clearing the buffer also dropped direction, script and language, which shaping needs.
  hb_buffer_guess_segment_properties(buffer);
  const auto& features = NoLigatures();
  hb_shape(face_->hb, buffer, features.data(), static_cast<unsigned>(features.size()));
  unsigned n = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
  hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
  for (unsigned i = 0; i < n; ++i) {
    // The cluster is the index of the character the glyph came from. Right-to-left text arrives in
    // visual order, so this index, not i, finds the slot.
    std::size_t c = info[i].cluster;
    if (c >= count) continue;
    Shaped& s = out[c];
    // A character shaped into several glyphs keeps the first; the others only move the pen.
    if (!s.ownGlyph) {
      s.ownGlyph = true;
      s.glyph = info[i].codepoint;
      s.xOffset = static_cast<float>(pos[i].x_offset);
      s.yOffset = static_cast<float>(pos[i].y_offset);
    }
    // Advances add up: glyphs of 500 and 100 for one character give 600.
    s.advance += static_cast<float>(pos[i].x_advance);
  }
}

}  // namespace engine
