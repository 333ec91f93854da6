#pragma once
// Lays text out in a rectangle: lines, and four vertices for every character. The guarantees
// callers build on (docs/text-layout.md):
//   - Character k of the text (a code point; markup and spaces included) owns vertices 4k to
//     4k+3, bottom-left, top-left, top-right, bottom-right. A character that draws nothing (a
//     space, a line break, the characters of a tag) has four vertices at its pen position.
//   - Lines cut off by a truncating rectangle emit nothing, so the vertex count is 4 x the
//     characters of the lines kept.
//   - `lines()` gives each kept line's first character, top (y) and height.
//   - `rectExtents()` is the laid-out block: from the top of the first line to the bottom of the
//     last, as wide as the widest line.
// The last layout is kept: populating again with the same text and settings does no work.
#include <string>
#include <vector>

#include "engine/math/rect.h"
#include "engine/text/rich_text.h"
#include "engine/text/text_generation_settings.h"
#include "engine/render/vertex_helper.h"

namespace engine {

struct UILineInfo {
  int startCharIdx = 0;
  // From the top of this line to the top of the next, before line spacing.
  float height = 0;
  float topY = 0;
  bool operator==(const UILineInfo&) const = default;
};

struct UICharInfo {
  // The pen on the baseline before the character.
  Vector2 cursorPos;
  float charWidth = 0;
};

class TextGenerator {
 public:
  // Lays `text` out; false, with nothing laid out, without a font.
  bool Populate(const std::string& text, const TextGenerationSettings& settings);
  // Width of the widest line when nothing wraps; height of the block at the settings' width
  // when nothing is cut off.
  float GetPreferredWidth(const std::string& text, const TextGenerationSettings& settings);
  float GetPreferredHeight(const std::string& text, const TextGenerationSettings& settings);

  const std::vector<UIVertex>& verts() const { return verts_; }
  int vertexCount() const { return static_cast<int>(verts_.size()); }
  const std::vector<UILineInfo>& lines() const { return lines_; }
  int lineCount() const { return static_cast<int>(lines_.size()); }
  const std::vector<UICharInfo>& characters() const { return chars_; }
  int characterCount() const { return static_cast<int>(chars_.size()); }
  Rect rectExtents() const { return extents_; }
  // Layouts actually computed (a populate that found its result kept does not count).
  int layoutCount() const { return layouts_; }
  void Invalidate() { valid_ = false; }

 private:
  void Layout(const std::string& text, const TextGenerationSettings& settings);

  std::string text_;
  TextGenerationSettings settings_;
  bool valid_ = false;
  int layouts_ = 0;
  std::vector<UIVertex> verts_;
  std::vector<UILineInfo> lines_;
  std::vector<UICharInfo> chars_;
  Rect extents_;
  std::vector<StyledChar> styled_;
};

}  // namespace engine
