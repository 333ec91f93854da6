#pragma once
// Everything a text layout depends on besides the text itself.
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

class Font;

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextGenerationSettings {
  const Font* font = nullptr;
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  // Multiplies the distance from one line to the next.
  float lineSpacing = 1;
  bool richText = true;
  TextAnchor textAnchor = TextAnchor::UpperLeft;
  // Align the drawn glyphs' edges rather than the pen's.
  bool alignByGeometry = false;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  // The rectangle laid out in, and the point of it at the origin (0.5, 0.5: its centre).
  Vector2 generationExtents;
  Vector2 pivot{0.5f, 0.5f};
  Color color = Color::white();

  bool operator==(const TextGenerationSettings&) const = default;
};

}  // namespace engine
