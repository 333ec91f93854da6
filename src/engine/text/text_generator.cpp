/*
 * Lays styled text out into lines and emits four vertices for each character of the lines kept.
 * Populate returns early when text and settings match the last layout; otherwise Layout parses the
 * markup and drives a Layouter in a fixed order. Shape fills the advances, BreakLines needs them
 * to cut and measure lines, and Emit needs the placements and a pen position. Layout itself picks
 * the lines that fit and places the block by anchor and pivot, with y up. The preferred-size
 * methods take the same path with altered settings and read the extents.
 */
#include "engine/text/text_generator.h"

#include <algorithm>
#include <cmath>

#include "engine/text/font.h"
#include "engine/text/glyph_atlas.h"

namespace engine {
namespace {

// Synthetic styles: the default fonts have no bold or italic face of their own.
constexpr float kBoldWidening = 0.06f;  // of the size, added to the glyph and its advance
constexpr float kItalicSlant = 0.2f;    // horizontal shift per unit of height above the baseline

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }

// Scripts written without spaces break between any two characters.
bool BreaksAnywhere(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// What layout needs of each character once shaped.
struct Placed {
  // The font that supplies the glyph, which may be a fallback of the font in the settings.
  const Font* font = nullptr;
  float scale = 0;  // pixels per font unit at the character's size
  float advance = 0;
  float xOffset = 0, yOffset = 0;
  std::uint32_t glyph = 0;
  bool draws = false;  // a glyph or a quad box to draw
};

struct Line {
  // The range includes the line break that ended the line, so the next line starts at this one's
  // end and no character is lost between them.
  std::size_t start = 0, end = 0;  // characters [start, end)
  float width = 0;                 // pen advance, trailing spaces and line breaks left out
  float geometryLeft = 0, geometryRight = 0;
  float ascent = 0, height = 0;
};

class Layouter {
 public:
  Layouter(const std::vector<StyledChar>& chars, const TextGenerationSettings& s) : chars_(chars), s_(s) {}

  // Cuts the text into runs of neighbouring characters that share a font and shapes each run in
  // one call, so kerning works inside a run. A tag, a line break or a change to a fallback font
  // ends the run.
  void Shape() {
    placed_.assign(chars_.size(), Placed{});
    std::size_t i = 0;
    while (i < chars_.size()) {
      if (!Shapeable(i)) {
        PlaceUnshaped(i++);
        continue;
      }
      const Font* font = s_.font->FontFor(chars_[i].code);
      std::size_t end = i;
      run_.clear();
      // The character at i passes both tests, so a run holds at least one character and the outer
      // loop moves on.
      while (end < chars_.size() && Shapeable(end) && s_.font->FontFor(chars_[end].code) == font)
        run_.push_back(chars_[end++].code);
      font->Shape(run_.data(), run_.size(), shaped_);
      for (std::size_t k = 0; k < run_.size(); ++k) {
        const StyledChar& c = chars_[i + k];
        Placed& p = placed_[i + k];
        p.font = font;
        p.scale = c.size / font->unitsPerEm();
        p.glyph = shaped_[k].glyph;
        // Shaping works in font units and the scale turns them into pixels. Bold at size 20 adds
        // 1.2 pixels to the advance.
        p.advance = shaped_[k].advance * p.scale + (c.bold ? c.size * kBoldWidening : 0);
        p.xOffset = shaped_[k].xOffset * p.scale;
        p.yOffset = shaped_[k].yOffset * p.scale;
        const Font::Glyph& g = font->GlyphBox(p.glyph);
        // Spaces, merged characters and glyphs with an empty outline keep their advance but are
        // not drawn.
        p.draws = shaped_[k].ownGlyph && !IsSpace(c.code) && g.xMax > g.xMin && g.yMax > g.yMin;
      }
      i = end;
    }
  }

  // Fills each line greedily and, on overflow, goes back to the last place a break was allowed.
  // With width 50 and ten pixels a character, "aaa bbb" overflows at the second b; the line ends
  // after the space and the first b moves down.
  void BreakLines(bool wrap, float width) {
    lines_.clear();
    Line line;
    float x = 0;
    std::size_t lastBreak = 0;  // where the line may end; 0 (its start) for none
    for (std::size_t i = 0; i < chars_.size(); ++i) {
      const StyledChar& c = chars_[i];
      if (c.code == '\n' && !c.markup) {
        line.end = i + 1;
        Close(line);
        line = Line{};
        line.start = i + 1;
        x = 0;
        lastBreak = 0;
        continue;
      }
      float adv = placed_[i].advance;
      // Such a character also allows a break before itself, even straight after a Latin letter.
      if (BreaksAnywhere(c.code) && i > line.start) lastBreak = i;
      // Spaces never start a new line, so they may run past the edge. A character wider than the
      // rectangle stays alone on its line, since i must be past the start; the small tolerance
      // absorbs float rounding.
      if (wrap && adv > 0 && !IsSpace(c.code) && x + adv > width + 1e-3f && i > line.start) {
        // Without an allowed break the word is split right before the character that does not fit.
        std::size_t at = lastBreak > line.start ? lastBreak : i;
        line.end = at;
        Close(line);
        line = Line{};
        line.start = at;
        x = 0;
        // Characters from the break up to i now belong to the new line, so their advances are
        // counted again.
        for (std::size_t k = at; k < i; ++k) x += placed_[k].advance;
        lastBreak = 0;
      }
      x += adv;
      if (IsSpace(c.code) || BreaksAnywhere(c.code)) lastBreak = i + 1;
    }
    // Closing the last line unconditionally gives empty text one line, and text ending in a line
    // break an empty line after it.
    line.end = chars_.size();
    Close(line);
  }

  // Pen positions along a line and the line's measures.
  void Measure(Line& line) const {
    float x = 0, width = 0;
    float left = 0, right = 0;
    bool any = false;
    float baseSize = static_cast<float>(s_.fontSize);
    for (std::size_t i = line.start; i < line.end; ++i) {
      const StyledChar& c = chars_[i];
      const Placed& p = placed_[i];
      // Tag characters must not affect the line's height: a large size opened but not used leaves
      // the line as it was.
      if (!c.markup || c.quadWidth > 0) {
        const Font* f = p.font ? p.font : s_.font;
        float scale = c.size / f->unitsPerEm();
        // A quad stands on the descender, which is negative: 30 high with a descender of -5, it
        // reaches 25 above the baseline.
        line.ascent = std::max(line.ascent, c.quadWidth > 0 ? c.quadHeight + f->descender() * scale : f->ascender() * scale);
        line.height = std::max(line.height, f->lineGap() * scale);
      }
      if (p.draws) {
        auto [l, r] = GlyphSpan(i, x);
        left = any ? std::min(left, l) : l;
        right = any ? std::max(right, r) : r;
        any = true;
      }
      x += p.advance;
      // Recorded only after a visible character, which leaves trailing spaces out while those
      // between words count.
      if (!IsSpace(c.code) && c.code != '\n' && p.advance > 0) width = x;
    }
    if (line.height == 0) {
      // A line of nothing but markup or a line break keeps the base size's height.
      float scale = baseSize / s_.font->unitsPerEm();
      line.ascent = s_.font->ascender() * scale;
      line.height = s_.font->lineGap() * scale;
    }
    line.width = width;
    line.geometryLeft = any ? left : 0;
    line.geometryRight = any ? right : width;
  }

  // The horizontal extent of character i's drawing with the pen at x.
  std::pair<float, float> GlyphSpan(std::size_t i, float x) const {
    const StyledChar& c = chars_[i];
    const Placed& p = placed_[i];
    if (c.quadWidth > 0) return {x, x + c.quadWidth};
    const Font::Glyph& g = p.font->GlyphBox(p.glyph);
    float bold = c.bold ? c.size * kBoldWidening : 0;
    // Bold moves only the right edge; the left edge stays where the outline begins.
    return {x + p.xOffset + g.xMin * p.scale, x + p.xOffset + g.xMax * p.scale + bold};
  }

  // The four corners of character i with the pen at (x, baseline).
  void Emit(std::size_t i, float x, float baseline, std::vector<UIVertex>& out) const {
    const StyledChar& c = chars_[i];
    const Placed& p = placed_[i];
    Color color = c.color;
    // Undrawn characters still emit four equal vertices, so character i's vertices start at index
    // 4 * i.
    if (!p.draws) {
      UIVertex v{{x, baseline, 0}, color, {}};
      out.insert(out.end(), {v, v, v, v});
      return;
    }
    auto [x0, x1] = GlyphSpan(i, x);
    float y0, y1;
    if (c.quadWidth > 0) {
      y0 = baseline + s_.font->descender() * (c.size / s_.font->unitsPerEm());
      y1 = y0 + c.quadHeight;
    } else {
      const Font::Glyph& g = p.font->GlyphBox(p.glyph);
      y0 = baseline + p.yOffset + g.yMin * p.scale;
      y1 = baseline + p.yOffset + g.yMax * p.scale;
    }
    // The shift grows with the distance from the baseline: an edge 20 above moves 4 right, one 5
    // below moves 1 left.
    float slantBottom = c.italic ? (y0 - baseline) * kItalicSlant : 0;
    float slantTop = c.italic ? (y1 - baseline) * kItalicSlant : 0;
    Rect uv = c.quadWidth > 0 ? Rect{} : GlyphUV(p);
    // The corners go bottom left, top left, top right, bottom right.
    out.push_back({{x0 + slantBottom, y0, 0}, color, {uv.xMin(), uv.yMin()}});
    out.push_back({{x0 + slantTop, y1, 0}, color, {uv.xMin(), uv.yMax()}});
    out.push_back({{x1 + slantTop, y1, 0}, color, {uv.xMax(), uv.yMax()}});
    out.push_back({{x1 + slantBottom, y0, 0}, color, {uv.xMax(), uv.yMin()}});
  }

  // Where the character's outline box lies in the glyph atlas, in texture coordinates; the
  // atlas's clear corner when the glyph cannot be drawn.
  static Rect GlyphUV(const Placed& p) {
    const Font::Glyph& g = p.font->GlyphBox(p.glyph);
    // Scale times units per em gives back the character's size, rounded because the atlas is keyed
    // by whole pixels: 14.4 uses the bitmap for 14.
    int pixelSize = static_cast<int>(std::lround(p.scale * p.font->unitsPerEm()));
    const GlyphAtlas::Entry* e = GlyphAtlas::Find(p.font, p.glyph, pixelSize);
    if (!e) return {};
    constexpr float side = GlyphAtlas::kSide;
    // The outline box lies at fractions of a pixel inside the bitmap's box. With the bitmap at x
    // 1, its left at 1 and the outline starting at 1.3, u0 is 1.3 / 1024.
    float u0 = (e->pixels.x + g.xMin * p.scale - e->left) / side;
    float u1 = (e->pixels.x + g.xMax * p.scale - e->left) / side;
    float v0 = (e->pixels.y + g.yMin * p.scale - e->bottom) / side;
    float v1 = (e->pixels.y + g.yMax * p.scale - e->bottom) / side;
    return {u0, v0, u1 - u0, v1 - v0};
  }

  std::vector<Line>& lines() { return lines_; }
  const Placed& placed(std::size_t i) const { return placed_[i]; }

 private:
  bool Shapeable(std::size_t i) const {
    const StyledChar& c = chars_[i];
    // Control characters below U+0020, tabs among them, are not shaped and so take no room.
    return !c.markup && c.code != '\n' && c.code >= 0x20;
  }
  // Needs the freshly reset entry: the advance stays 0 and nothing is drawn unless the character
  // carries a quad box.
  void PlaceUnshaped(std::size_t i) {
    const StyledChar& c = chars_[i];
    Placed& p = placed_[i];
    p.font = s_.font;
    p.scale = c.size / s_.font->unitsPerEm();
    if (c.quadWidth > 0) {
      p.advance = c.quadWidth;
      p.draws = true;
    }
  }
  // start and end must be set before this call, because the measures are taken over that range and
  // then copied into lines_.
  void Close(Line& line) {
    Measure(line);
    lines_.push_back(line);
  }

  // Both references are held, not copied, so the characters and settings must outlive the
  // Layouter.
  const std::vector<StyledChar>& chars_;
  const TextGenerationSettings& s_;
  std::vector<Placed> placed_;
  std::vector<Line> lines_;
  std::vector<char32_t> run_;
  std::vector<Font::Shaped> shaped_;
};

TextStyle BaseStyle(const TextGenerationSettings& s) {
  TextStyle style;
  style.size = static_cast<float>(s.fontSize);
  style.color = s.color;
  style.bold = s.fontStyle == FontStyle::Bold || s.fontStyle == FontStyle::BoldAndItalic;
  style.italic = s.fontStyle == FontStyle::Italic || s.fontStyle == FontStyle::BoldAndItalic;
  return style;
}

float BlockHeight(const std::vector<Line>& lines, std::size_t count, float spacing) {
  float h = 0;
  // Spacing applies between lines, not after the last: three lines of 20 at spacing 1.5 make 30 +
  // 30 + 20 = 80.
  for (std::size_t k = 0; k < count; ++k) h += k + 1 < count ? lines[k].height * spacing : lines[k].height;
  return h;
}

}  // namespace

bool TextGenerator::Populate(const std::string& text, const TextGenerationSettings& settings) {
  if (!settings.font) {
    // Clearing the flag forces a new layout once a font is set again, even for the same text and
    // settings.
    valid_ = false;
    verts_.clear();
    lines_.clear();
    chars_.clear();
    extents_ = {};
    return false;
  }
  if (valid_ && text == text_ && settings == settings_) return true;
  text_ = text;
  settings_ = settings;
  Layout(text, settings);
  valid_ = true;
  ++layouts_;
  return true;
}

void TextGenerator::Layout(const std::string& text, const TextGenerationSettings& s) {
  ParseRichText(text, s.richText, BaseStyle(s), styled_);
  Layouter layouter(styled_, s);
  layouter.Shape();
  Vector2 size = s.generationExtents;
  layouter.BreakLines(s.horizontalOverflow == HorizontalWrapMode::Wrap, size.x);
  std::vector<Line>& lines = layouter.lines();

  // Lines that do not fit a truncating rectangle are dropped whole.
  std::size_t kept = lines.size();
  // The last line needs only its own height, not its spacing. In a height of 50, lines of 20 at
  // spacing 1.5 sit at 0 and 30, so two are kept; a third at 60 does not fit.
  if (s.verticalOverflow == VerticalWrapMode::Truncate) {
    kept = 0;
    float used = 0;
    while (kept < lines.size() && used + lines[kept].height <= size.y + 1e-3f) used += lines[kept++].height * s.lineSpacing;
  }

  // Relies on the enum's order, three columns to a row: MiddleRight is 5, so 5 % 3 = 2 gives 1
  // across and 5 / 3 = 1 gives 0.5 down.
  int anchor = static_cast<int>(s.textAnchor);
  float hAlign = (anchor % 3) * 0.5f;        // 0 left, 0.5 centre, 1 right
  float vAlign = (anchor / 3) * 0.5f;        // 0 upper, 0.5 middle, 1 lower
  // With a centre pivot, a 200 by 100 rectangle has its left at -100 and its top at 50.
  float left = -s.pivot.x * size.x;
  float top = (1 - s.pivot.y) * size.y;
  float blockHeight = BlockHeight(lines, kept, s.lineSpacing);
  // A block taller than the rectangle makes the difference negative: middle alignment then
  // overflows equally above and below, lower alignment only above.
  float y = top - (size.y - blockHeight) * vAlign;

  verts_.clear();
  lines_.clear();
  chars_.clear();
  float xMin = 0, xMax = 0;
  for (std::size_t k = 0; k < kept; ++k) {
    const Line& line = lines[k];
    float span = s.alignByGeometry ? line.geometryRight - line.geometryLeft : line.width;
    // Geometry alignment subtracts the first drawn edge, so the ink rather than the pen starts at
    // the aligned place.
    float x = left + (size.x - span) * hAlign - (s.alignByGeometry ? line.geometryLeft : 0);
    float lineLeft = x + (s.alignByGeometry ? line.geometryLeft : 0);
    xMin = k == 0 ? lineLeft : std::min(xMin, lineLeft);
    xMax = k == 0 ? lineLeft + span : std::max(xMax, lineLeft + span);
    lines_.push_back({static_cast<int>(line.start), line.height, y});
    float baseline = y - line.ascent;
    for (std::size_t i = line.start; i < line.end; ++i) {
      layouter.Emit(i, x, baseline, verts_);
      chars_.push_back({{x, baseline}, layouter.placed(i).advance});
      x += layouter.placed(i).advance;
    }
    y -= line.height * s.lineSpacing;
  }
  float firstTop = lines_.empty() ? top : lines_.front().topY;
  // The width spans the widest reach of the kept lines; with none kept the rectangle is empty.
  extents_ = lines_.empty() ? Rect{} : Rect{xMin, firstTop - blockHeight, xMax - xMin, blockHeight};
}

float TextGenerator::GetPreferredWidth(const std::string& text, const TextGenerationSettings& settings) {
  TextGenerationSettings s = settings;
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  // Without wrapping or truncation the rectangle has no say, so zero extents do and the widest
  // line gives the result.
  s.generationExtents = {};
  s.alignByGeometry = false;
  s.textAnchor = TextAnchor::UpperLeft;
  // This replaces the generator's vertices and remembered settings, so a later Populate with the
  // caller's own settings lays out again if they differ.
  if (!Populate(text, s)) return 0;
  return extents_.width;
}

float TextGenerator::GetPreferredHeight(const std::string& text, const TextGenerationSettings& settings) {
  TextGenerationSettings s = settings;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  // Only the height is cleared: the width and wrap mode stay, since they decide how many lines
  // there are.
  s.generationExtents.y = 0;
  s.textAnchor = TextAnchor::UpperLeft;
  if (!Populate(text, s)) return 0;
  return extents_.height;
}

}  // namespace engine
