/*
 * Lays out strings with TextGenerator::Populate and reads back the vertices, characters, lines and
 * extents. The fixture puts the rectangle's top-left corner at the origin, so lines run down into
 * negative y and x counts from the left edge. Vertices are found by code point, four to each, with
 * tags and spaces counted too. A new layout replaces the one before, so figures needed later are
 * copied out first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/log/log.h"
#include "engine/text/font.h"
#include "engine/text/text_generator.h"
#include "support/world.h"

namespace engine {
namespace {

class TextLayout : public quill::test::WorldTest {
 protected:
  void SetUp() override {
    // The base class sets up first. A failed assertion here keeps the test body from running, so
    // no test lays out text with a null font.
    WorldTest::SetUp();
    font_ = Font::GetDefault();
    ASSERT_NE(font_, nullptr);
  }
  TextGenerationSettings Settings(Vector2 extents, int size = 20) const {
    TextGenerationSettings s;
    s.font = font_;
    s.fontSize = size;
    s.generationExtents = extents;
    s.pivot = {0, 1};  // the rectangle's top-left corner at the origin
    return s;
  }
  // Counts with the engine's own decoder, so for malformed bytes the expected number is whatever
  // that decoder yields.
  static int CodePoints(const std::string& s) {
    std::vector<char32_t> out;
    DecodeUtf8(s, out);
    return static_cast<int>(out.size());
  }
  // A character that draws nothing keeps its four vertices, collapsed into one point. The
  // comparison is exact, and `ch` must be a valid character index.
  static bool Degenerate(const TextGenerator& g, int ch) {
    const auto& v = g.verts();
    return v[4 * ch].position == v[4 * ch + 1].position && v[4 * ch + 1].position == v[4 * ch + 2].position &&
           v[4 * ch + 2].position == v[4 * ch + 3].position;
  }
  Font* font_ = nullptr;
  TextGenerator gen_;
};

TEST_F(TextLayout, EveryCharacterHasFourVerticesMarkupAndSpacesIncluded) {
  const std::string cases[] = {
      "plain text",
      "a <b>bold</b> and <i>slanted</i>",
      "<color=#ff000080>red</color> <size=40>big</size>",
      "ab<quad size=24 width=1 />c",
      "<b>unclosed and </i>stray close",
      "two\nlines\n\nand a blank one",
      "中文 mixed with Latin",
      "bad \xff\xfe bytes \xe4\xb8",
      "",
  };
  for (const std::string& text : cases) {
    // The rectangle is large enough for every case, so no line is dropped and the counts cover the
    // whole string.
    ASSERT_TRUE(gen_.Populate(text, Settings({2000, 2000})));
    EXPECT_EQ(gen_.vertexCount(), 4 * CodePoints(text)) << text;
    EXPECT_EQ(gen_.characterCount(), CodePoints(text)) << text;
  }
}

TEST_F(TextLayout, TagsAndSpacesDrawNothingAndTagsTakeNoRoom) {
  const std::string text = "a <b>b</b><color=red>c</color>";
  gen_.Populate(text, Settings({2000, 2000}));
  EXPECT_FALSE(Degenerate(gen_, 0));
  EXPECT_TRUE(Degenerate(gen_, 1));  // the space
  for (int ch = 2; ch <= 4; ++ch) EXPECT_TRUE(Degenerate(gen_, ch)) << ch;  // <b>
  EXPECT_FALSE(Degenerate(gen_, 5));
  EXPECT_EQ(gen_.characters()[2].cursorPos, gen_.characters()[5].cursorPos);
  // "a " takes 2 characters, "<b>b</b>" 8 and "<color=red>" 11, so the 'c' has index 21 and its
  // vertices start at 84.
  EXPECT_EQ(gen_.verts()[4 * 21].color, (Color{1, 0, 0, 1}));  // the 'c' in red
  EXPECT_EQ(gen_.verts()[0].color, Color::white());

  // Without rich text the same characters are text.
  TextGenerationSettings plain = Settings({2000, 2000});
  plain.richText = false;
  gen_.Populate(text, plain);
  EXPECT_FALSE(Degenerate(gen_, 2));
}

TEST_F(TextLayout, AQuadReservesItsSizeTimesItsWidth) {
  struct Case {
    std::string text;
    int index;  // of the tag's first character
    float width, height;
  };
  // The width attribute is a factor on the size: 30 times 1.5 gives a box 45 wide and 30 high. A
  // quad without a size takes the one around it, so in the last row 40 times 2 gives 80.
  const Case cases[] = {
      {"ab<quad size=24 width=1 />c", 2, 24, 24},
      {"<quad size=30 width=1.5 />x", 0, 45, 30},
      {"x<size=40><quad width=2 /></size>y", 10, 80, 40},
  };
  for (const Case& c : cases) {
    gen_.Populate(c.text, Settings({2000, 2000}));
    const auto& v = gen_.verts();
    // From the box's first vertex, the next one lies straight above and the one after that is the
    // opposite corner, so the two differences give height and width.
    int k = 4 * c.index;
    EXPECT_NEAR(v[k + 2].position.x - v[k].position.x, c.width, 1e-3f) << c.text;
    EXPECT_NEAR(v[k + 1].position.y - v[k].position.y, c.height, 1e-3f) << c.text;
    // The next visible character starts where the box ends.
    int next = CodePoints(c.text) - 1;
    EXPECT_NEAR(gen_.characters()[next].cursorPos.x - v[k].position.x, c.width, 1e-3f) << c.text;
  }
}

TEST_F(TextLayout, AWrappedParagraphReportsEachLinesTopAndHeight) {
  const std::string text = "The quick brown fox jumps over the lazy dog and keeps on running far away";
  TextGenerationSettings s = Settings({200, 1000});
  s.lineSpacing = 1.5f;
  gen_.Populate(text, s);
  const auto& lines = gen_.lines();
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ(lines[0].startCharIdx, 0);
  EXPECT_FLOAT_EQ(lines[0].topY, 0);
  for (std::size_t k = 1; k < lines.size(); ++k) {
    EXPECT_GT(lines[k].startCharIdx, lines[k - 1].startCharIdx);
    EXPECT_NEAR(lines[k].topY, lines[k - 1].topY - lines[k - 1].height * 1.5f, 1e-3f);
    EXPECT_NEAR(lines[k].height, lines[0].height, 1e-3f);  // one size throughout
    // Lines break after a space, never inside a word.
    EXPECT_EQ(text[lines[k].startCharIdx - 1], ' ') << k;
  }
  // No drawn glyph reaches past the width.
  for (const UIVertex& v : gen_.verts()) EXPECT_LE(v.position.x, 200 + 1e-3f);
  Rect e = gen_.rectExtents();
  EXPECT_NEAR(e.yMax(), 0, 1e-3f);
  // Spacing stretches the step from one line to the next, but the last line counts once: three
  // lines of height h take 1.5 * 2h + h = 4h.
  EXPECT_NEAR(e.height, lines[0].height * (1.5f * (lines.size() - 1) + 1), 1e-2f);
  EXPECT_LE(e.width, 200 + 1e-3f);
}

TEST_F(TextLayout, AWordLongerThanTheLineBreaksInsideAndChineseBreaksAnywhere) {
  gen_.Populate("Supercalifragilistic", Settings({60, 1000}));
  EXPECT_GT(gen_.lineCount(), 1);
  gen_.Populate("我们一起去看山上的风景吧", Settings({100, 1000}));
  ASSERT_GT(gen_.lineCount(), 1);
  // The text has no spaces, so each character must have a drawn glyph; the default font lacks
  // Chinese and a fallback supplies it.
  for (int ch = 0; ch < gen_.characterCount(); ++ch) EXPECT_FALSE(Degenerate(gen_, ch)) << "CJK glyph " << ch;
}

TEST_F(TextLayout, PreferredSizesAreTheUnwrappedWidthAndTheWrappedHeight) {
  const std::string text = "hello world";
  // The rectangle is only 10 wide, yet the answer is the width of the text on a single line.
  float width = gen_.GetPreferredWidth(text, Settings({10, 10}));
  gen_.Populate(text, Settings({5000, 5000}));
  // Lines start at x = 0 here, so the last character's cursor plus its advance is the width of the
  // line.
  float pen = gen_.characters().back().cursorPos.x + gen_.characters().back().charWidth;
  EXPECT_NEAR(width, pen, 1e-3f);
  EXPECT_EQ(gen_.lineCount(), 1);

  float lineHeight = gen_.lines()[0].height;
  // A rectangle 1 unit high does not limit the answer: all three lines are counted.
  EXPECT_NEAR(gen_.GetPreferredHeight("a\nb\nc", Settings({500, 1})), 3 * lineHeight, 1e-3f);
  // Narrower than the text: the height of the lines it wraps into.
  float wrapped = gen_.GetPreferredHeight(text, Settings({width * 0.7f, 1}));
  EXPECT_NEAR(wrapped, 2 * lineHeight, 1e-3f);
  // Trailing spaces do not widen it; a bigger size does.
  EXPECT_NEAR(gen_.GetPreferredWidth(text + "   ", Settings({10, 10})), width, 1e-3f);
  EXPECT_NEAR(gen_.GetPreferredWidth(text, Settings({10, 10}, 40)), 2 * width, 1e-2f);
}

TEST_F(TextLayout, ATruncatingRectangleDropsTheLinesThatDoNotFit) {
  const std::string text = "one\ntwo\nthree\nfour";
  gen_.Populate(text, Settings({500, 500}));
  float h = gen_.lines()[0].height;
  // Two and a half line heights hold two whole lines; the third would fit only by half and is
  // dropped entirely.
  TextGenerationSettings s = Settings({500, h * 2.5f});
  gen_.Populate(text, s);
  EXPECT_EQ(gen_.lineCount(), 2);
  EXPECT_EQ(gen_.vertexCount(), 4 * 8);  // "one\ntwo\n"
  s.verticalOverflow = VerticalWrapMode::Overflow;
  gen_.Populate(text, s);
  EXPECT_EQ(gen_.lineCount(), 4);
}

TEST_F(TextLayout, AlignmentPlacesTheBlockInTheRectangle) {
  TextGenerationSettings s = Settings({400, 200});
  // With the pivot in the middle the rectangle spans -200..200 by -100..100, so its lower right
  // corner is (200, -100).
  s.pivot = {0.5f, 0.5f};
  s.textAnchor = TextAnchor::MiddleCenter;
  gen_.Populate("centred", s);
  Rect e = gen_.rectExtents();
  EXPECT_NEAR(e.center().x, 0, 1e-3f);
  EXPECT_NEAR(e.center().y, 0, 1e-3f);
  s.textAnchor = TextAnchor::LowerRight;
  gen_.Populate("centred", s);
  e = gen_.rectExtents();
  EXPECT_NEAR(e.xMax(), 200, 1e-3f);
  EXPECT_NEAR(e.yMin(), -100, 1e-3f);
  s.alignByGeometry = true;
  gen_.Populate("centred", s);
  float right = -1e9f;
  for (const UIVertex& v : gen_.verts()) right = std::max(right, v.position.x);
  EXPECT_NEAR(right, 200, 1e-3f);  // the last glyph's ink, not its advance, meets the edge
}

TEST_F(TextLayout, TheSameTextAndSettingsAreNotLaidOutAgain) {
  gen_.Populate("same", Settings({100, 100}));
  // Later counts are compared with this one, so the test does not depend on how many layouts came
  // before.
  int layouts = gen_.layoutCount();
  gen_.Populate("same", Settings({100, 100}));
  EXPECT_EQ(gen_.layoutCount(), layouts);
  gen_.Populate("same", Settings({101, 100}));
  EXPECT_EQ(gen_.layoutCount(), layouts + 1);
  TextGenerationSettings none = Settings({100, 100});
  // Without a font Populate fails and also clears the earlier result, although the text is
  // unchanged.
  none.font = nullptr;
  EXPECT_FALSE(gen_.Populate("same", none));
  EXPECT_EQ(gen_.vertexCount(), 0);
}

TEST_F(TextLayout, FontsLoadFromBytesAndRefuseWhatIsNoFont) {
  std::ifstream in(Font::kDefaultPath, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Font* f = Font::CreateFromBytes("packed", bytes);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->familyName(), "DejaVu Sans");
  EXPECT_TRUE(f->HasCharacter('A'));
  EXPECT_FALSE(f->HasCharacter(U'中'));
  EXPECT_NE(font_->FontFor(U'中'), font_);  // from the fallback

  LogCapture log;
  bytes.resize(100);
  EXPECT_EQ(Font::CreateFromBytes("cut", bytes), nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Error, "Font 'cut': the bytes are not a scalable font"));
}

}  // namespace
}  // namespace engine
