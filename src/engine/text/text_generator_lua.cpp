// engine.TextGenerator and the values it reports, as scripts see them: copies, read after a
// layout.
#include "engine/lua/bind.h"
#include "engine/text/font.h"
#include "engine/text/text_generator.h"

namespace engine::lua {
namespace {

using Settings = TextGenerationSettings;

// No constructor is registered, unlike for UIVertex below: scripts meet these as the elements of a
// generator's `lines`.
const Registration<UILineInfo> lineInfo("engine.UILineInfo", [](ClassBuilder<UILineInfo>& cls) {
  cls.Property("startCharIdx", &UILineInfo::startCharIdx).Property("height", &UILineInfo::height).Property("topY", &UILineInfo::topY);
});

// Reached through a generator's `characters`. The cursor position is the pen before the character
// is drawn, so it is not the corner of the glyph's quad.
const Registration<UICharInfo> charInfo("engine.UICharInfo", [](ClassBuilder<UICharInfo>& cls) {
  cls.Property("cursorPos", &UICharInfo::cursorPos).Property("charWidth", &UICharInfo::charWidth);
});

// The constructor lets scripts build vertices of their own besides reading those in `verts`.
const Registration<UIVertex> vertex("engine.UIVertex", [](ClassBuilder<UIVertex>& cls) {
  cls.Constructor<>()
      .Property("position", &UIVertex::position)
      .Property("color", &UIVertex::color)
      .Property("uv0", &UIVertex::uv0);
});

// The font goes through a pair of functions because the settings hold a pointer to a const Font:
// the getter casts the const away to hand scripts a plain Font. The setter stores just the
// pointer, so the font has to outlive its use in a layout.
const Registration<Settings> settings("engine.TextGenerationSettings", [](ClassBuilder<Settings>& cls) {
  // The enum numbers are written by hand and must stay equal to the C++ enumerators. Anchors run
  // in rows of three: MiddleRight is 5, which is row 5 / 3 = 1 and column 5 % 3 = 2.
  cls.Constructor<>()
      .Enum("FontStyle", {{"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldAndItalic", 3}})
      .Enum("TextAnchor", {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3}, {"MiddleCenter", 4},
                           {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}})
      .Enum("HorizontalWrapMode", {{"Wrap", 0}, {"Overflow", 1}})
      .Enum("VerticalWrapMode", {{"Truncate", 0}, {"Overflow", 1}})
      .Property("font", [](const Settings& s) { return const_cast<Font*>(s.font); },
                [](Settings& s, Font* f) { s.font = f; })
      .Property("fontSize", &Settings::fontSize)
      .Property("fontStyle", &Settings::fontStyle)
      .Property("lineSpacing", &Settings::lineSpacing)
      .Property("richText", &Settings::richText)
      .Property("textAnchor", &Settings::textAnchor)
      .Property("alignByGeometry", &Settings::alignByGeometry)
      .Property("horizontalOverflow", &Settings::horizontalOverflow)
      .Property("verticalOverflow", &Settings::verticalOverflow)
      .Property("generationExtents", &Settings::generationExtents)
      .Property("pivot", &Settings::pivot)
      .Property("color", &Settings::color);
});

// Scripts call Populate first and then read the results, which describe the last layout. For "ab
// c", all on kept lines, there are 16 vertices, and the "c", character 3 counted from zero, owns
// 12 to 15.
const Registration<TextGenerator> generator("engine.TextGenerator", [](ClassBuilder<TextGenerator>& cls) {
  cls.Constructor<>()
      .Method("Populate", &TextGenerator::Populate)
      .Method("GetPreferredWidth", &TextGenerator::GetPreferredWidth)
      .Method("GetPreferredHeight", &TextGenerator::GetPreferredHeight)
      .Property("verts", &TextGenerator::verts)
      .Property("vertexCount", &TextGenerator::vertexCount)
      .Property("lines", &TextGenerator::lines)
      .Property("lineCount", &TextGenerator::lineCount)
      .Property("characters", &TextGenerator::characters)
      .Property("characterCount", &TextGenerator::characterCount)
      .Property("rectExtents", &TextGenerator::rectExtents);
});

}  // namespace
}  // namespace engine::lua
