#pragma once
// Reads UTF-8 text, with markup when rich text is on, into one styled character per code point.
// Tags stay in the text as characters that draw nothing, so a character's index is the same
// whether or not its tags are understood:
//   <b>..</b>, <i>..</i>               bold, italic
//   <color=#rrggbb[aa]>..</color>      also a name (red, green, blue, white, black, yellow, ...)
//   <size=N>..</size>                  pixel size
//   <quad size=N width=W height=H />   a blank W x N wide (H x N high) box for a picture
// A tag that is not one of these, a closing tag with nothing to close and a bad value are shown
// as text. A byte that is not UTF-8 reads as U+FFFD, one character per byte.
#include <string_view>
#include <vector>

#include "engine/math/color.h"

namespace engine {

struct StyledChar {
  char32_t code = 0;
  float size = 0;
  Color color;
  bool bold = false;
  bool italic = false;
  // A character of a tag: it draws nothing and takes no room.
  bool markup = false;
  // The first character of a quad tag carries the box; 0 elsewhere.
  float quadWidth = 0;
  float quadHeight = 0;
};

struct TextStyle {
  float size = 14;
  Color color = Color::white();
  bool bold = false;
  bool italic = false;
};

void ParseRichText(std::string_view utf8, bool richText, const TextStyle& base, std::vector<StyledChar>& out);
// Appends the code points of `utf8` to `out`.
void DecodeUtf8(std::string_view utf8, std::vector<char32_t>& out);

}  // namespace engine
