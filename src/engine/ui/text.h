#pragma once
// A UI label: its text laid out in its rectangle by a text generator (see
// engine/text/text_generator.h for what the layout guarantees), one quad per character. It keeps
// two generators: one for drawing, laid out in the rectangle, and one for the layout's questions
// (preferred sizes), so asking those never disturbs the drawn mesh.
#include <string>

#include "engine/object/ref.h"
#include "engine/text/font.h"
#include "engine/text/text_generator.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"

namespace engine {

class Text : public MaskableGraphic, public ILayoutElement {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text);
  // The default font until one is set.
  Font* font() const;
  void SetFont(Font* font);
  int fontSize() const { return fontSize_; }
  // Kept within 0 and 1000.
  void SetFontSize(int size);
  FontStyle fontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle style);
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing);
  bool supportRichText() const { return richText_; }
  void SetSupportRichText(bool rich);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor anchor);
  bool alignByGeometry() const { return alignByGeometry_; }
  void SetAlignByGeometry(bool on);
  HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
  void SetHorizontalOverflow(HorizontalWrapMode mode);
  VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
  void SetVerticalOverflow(VerticalWrapMode mode);

  // The settings for laying the text out in a rectangle of `extents`.
  TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
  // Laid out in the rectangle as last drawn (lays out now if out of date).
  TextGenerator& cachedTextGenerator();
  TextGenerator& cachedTextGeneratorForLayout() { return layoutGenerator_; }

  // The glyph atlas the character quads map into.
  Texture2D* mainTexture() const override;

  float preferredWidth() const override;
  float preferredHeight() const override;

  void Transfer(Fields& fields) override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  void Changed();

  std::string text_;
  Ref<Font> font_;
  int fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  float lineSpacing_ = 1;
  bool richText_ = true;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool alignByGeometry_ = false;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
  TextGenerator generator_;
  mutable TextGenerator layoutGenerator_;
};

}  // namespace engine
