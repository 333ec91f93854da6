/*
 * Holds a label's text and style, and has its generators turn them into glyph quads and preferred
 * sizes. Setters store a value and mark what it affects: the mesh alone for alignment, the mesh
 * and the layout for the rest. Drawing and measuring share GetGenerationSettings and differ in the
 * extents they pass.
 */
#include "engine/ui/text.h"

#include <algorithm>

#include "engine/object/fields.h"
#include "engine/object/rect_transform.h"
#include "engine/text/glyph_atlas.h"
#include "engine/ui/layout_rebuilder.h"

namespace engine {

void Text::Changed() {
  SetVerticesDirty();
  if (auto* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void Text::SetText(std::string text) {
  // Setting the same text again costs no mesh or layout rebuild.
  if (text == text_) return;
  text_ = std::move(text);
  Changed();
}

// The fallback is looked up on each call and not stored, so Transfer still sees an unset font as
// unset.
Font* Text::font() const { return font_ ? font_.get() : Font::GetDefault(); }

void Text::SetFont(Font* font) {
  font_ = font;
  Changed();
}

void Text::SetFontSize(int size) {
  fontSize_ = std::clamp(size, 0, 1000);
  Changed();
}

void Text::SetFontStyle(FontStyle style) {
  fontStyle_ = style;
  Changed();
}

void Text::SetLineSpacing(float spacing) {
  lineSpacing_ = spacing;
  Changed();
}

void Text::SetSupportRichText(bool rich) {
  richText_ = rich;
  Changed();
}

void Text::SetAlignment(TextAnchor anchor) {
  alignment_ = anchor;
  // Alignment shifts the glyphs inside the rectangle without changing the preferred size, so no
  // layout rebuild is asked for.
  SetVerticesDirty();
}

void Text::SetAlignByGeometry(bool on) {
  alignByGeometry_ = on;
  SetVerticesDirty();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode mode) {
  horizontalOverflow_ = mode;
  Changed();
}

void Text::SetVerticalOverflow(VerticalWrapMode mode) {
  verticalOverflow_ = mode;
  Changed();
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
  TextGenerationSettings s;
  s.font = font();
  s.fontSize = fontSize_;
  s.fontStyle = fontStyle_;
  s.lineSpacing = lineSpacing_;
  s.richText = richText_;
  s.textAnchor = alignment_;
  s.alignByGeometry = alignByGeometry_;
  s.horizontalOverflow = horizontalOverflow_;
  s.verticalOverflow = verticalOverflow_;
  s.generationExtents = extents;
  if (RectTransform* rt = rectTransform()) s.pivot = rt->pivot();
  s.color = color();
  return s;
}

TextGenerator& Text::cachedTextGenerator() {
  RectTransform* rt = rectTransform();
  // Without a rectangle the text is laid out in zero extents.
  generator_.Populate(text_, GetGenerationSettings(rt ? rt->rect().size() : Vector2{}));
  return generator_;
}

Texture2D* Text::mainTexture() const { return GlyphAtlas::texture(); }

float Text::preferredWidth() const { return layoutGenerator_.GetPreferredWidth(text_, GetGenerationSettings({})); }

float Text::preferredHeight() const {
  RectTransform* rt = rectTransform();
  // Height depends on where lines wrap, so the current width is passed; preferredWidth needs no
  // extents. A layout should therefore settle the width before it asks for the height.
  return layoutGenerator_.GetPreferredHeight(text_, GetGenerationSettings({rt ? rt->rect().width : 0, 0}));
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  const auto& verts = cachedTextGenerator().verts();
  // Four vertices make one quad; the i + 3 bound keeps the last index in range and also copes with
  // an empty list.
  for (std::size_t i = 0; i + 3 < verts.size(); i += 4) vh.AddUIVertexQuad({verts[i], verts[i + 1], verts[i + 2], verts[i + 3]});
}

void Text::Transfer(Fields& f) {
  MaskableGraphic::Transfer(f);
  f.Field("text", text_);
  f.Field("font", font_);
  f.Field("fontSize", fontSize_);
  f.Field("fontStyle", fontStyle_);
  f.Field("lineSpacing", lineSpacing_);
  f.Field("supportRichText", richText_);
  f.Field("alignment", alignment_);
  f.Field("alignByGeometry", alignByGeometry_);
  f.Field("horizontalOverflow", horizontalOverflow_);
  f.Field("verticalOverflow", verticalOverflow_);
  if (f.reading()) {
    // Reading writes the field directly, past SetFontSize, so its limits are applied again here.
    fontSize_ = std::clamp(fontSize_, 0, 1000);
    Changed();
  }
}

}  // namespace engine
