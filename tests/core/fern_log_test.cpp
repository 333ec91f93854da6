/*
 * Covers two loggers that end in the same engine log, which LogCapture records. FernDebug writes
 * only while a BuilderHelper with openDebug set exists, and it also keeps its lines in a static
 * list. DebugLog has no such switch; it fills numbered items into a format string and reports a
 * malformed format as an error instead of throwing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log/debug_log.h"
#include "core/log/fern_debug.h"
#include "core/settings/builder_helper.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "support/world.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using Args = std::vector<std::string>;

class FernDebugTest : public quill::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The kept lines are static and would otherwise carry over from one test to the next.
    FernDebug::Clean();
  }
  // The result needn't be handed to FernDebug, which finds the settings by itself once the
  // component exists.
  static BuilderHelper* MakeSettings(bool openDebug) {
    auto* settings = engine::GameObject::Create("BuilderHelper")->AddComponent<BuilderHelper>();
    settings->openDebug = openDebug;
    return settings;
  }
};

TEST_F(FernDebugTest, SilentWithoutSettings) {
  LogCapture log;
  FernDebug::Log("boot");
  // Without settings the line is dropped, not stored for later: both the log and the kept list
  // stay empty.
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(FernDebug::words.empty());
}

TEST_F(FernDebugTest, SilentWhileDebugIsOff) {
  MakeSettings(false);
  LogCapture log;
  FernDebug::Log("boot");
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(FernDebug::words.empty());
}

TEST_F(FernDebugTest, WritesAndKeepsLinesWhileDebugIsOnUntilCleaned) {
  BuilderHelper* settings = MakeSettings(true);
  LogCapture log;
  FernDebug::Log("one");
  FernDebug::Log("二");
  EXPECT_EQ(FernDebug::words, (std::vector<std::string>{"one", "二"}));
  EXPECT_EQ(log.CountExact(LogLevel::Info, "二"), 1u);

  FernDebug::Clean();
  EXPECT_TRUE(FernDebug::words.empty());

  // Destroying the settings must silence the logger again at once. The captured log stays at the
  // two earlier lines, which Clean didn't touch.
  engine::Object::DestroyImmediate(settings->gameObject());
  FernDebug::Log("after");
  EXPECT_TRUE(FernDebug::words.empty());
  EXPECT_EQ(log.lines().size(), 2u);
}

struct FormatCase {
  const char* format;
  Args arguments;
  const char* line;
};

TEST(DebugLog, CompositeFormatReplacesItemsAndUnescapesBraces) {
  // A positive width pads on the left, a negative one on the right, and longer text is never cut.
  // Width counts UTF-16 units: for {0,3} "é" takes one and gets two spaces, while the emoji takes
  // two and gets one. Doubled braces stand for single ones, so "{{0}} is {0}" with "x" gives "{0}
  // is x".
  const FormatCase cases[] = {
      {"{0} and {1}", {"x", "y"}, "x and y"},
      {"{1}{0}{1}", {"x", "y"}, "yxy"},
      {"{{0}} is {0}", {"x"}, "{0} is x"},
      {"}}{{", {}, "}{"},
      {"no items", {"unused"}, "no items"},
      {"[{0,3}]", {"x"}, "[  x]"},
      {"[{0,-3}]", {"x"}, "[x  ]"},
      {"[{0 , 3 }]", {"x"}, "[  x]"},
      {"[{0,2}]", {"long"}, "[long]"},
      {"[{0,3}]", {"é"}, "[  é]"},    // one UTF-16 unit
      {"[{0,3}]", {"😀"}, "[ 😀]"},  // two
      {"{0:x2}", {"text"}, "text"},  // a format string has no effect on text
  };
  for (const auto& c : cases) {
    LogCapture log;
    Quill::DebugLog::Info(c.format, c.arguments);
    ASSERT_EQ(log.lines().size(), 1u) << c.format;
    EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
    EXPECT_EQ(log.lines()[0].text, c.line) << c.format;
  }
}

TEST(DebugLog, MalformedFormatIsReportedWithTheFormat) {
  // The cases cover an index past the arguments, unpaired braces, a space or letter where the
  // index should start, a brace inside the format part, a missing width, and an index or width of
  // 1000000. That last width is refused although its argument exists.
  const FormatCase cases[] = {
      {"{2}", {"a", "b"}, ""}, {"a } b", {}, ""},      {"{0", {"a"}, ""},
      {"{a}", {"a"}, ""},      {"{ 0}", {"a"}, ""},    {"{0:{x}}", {"a"}, ""},
      {"{0,}", {"a"}, ""},     {"{1000000}", {}, ""},  {"{0,1000000}", {"a"}, ""},
  };
  for (const auto& c : cases) {
    LogCapture log;
    Quill::DebugLog::Warn(c.format, c.arguments);
    ASSERT_EQ(log.lines().size(), 1u) << c.format;
    // The call was Warn, yet the report is an Error, and the faulty format ends the line so that
    // its source can be found.
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error) << c.format;
    EXPECT_TRUE(log.lines()[0].text.starts_with("DebugLog format error: ")) << c.format;
    EXPECT_TRUE(log.lines()[0].text.ends_with(std::string(": ") + c.format)) << log.lines()[0].text;
  }
}

TEST(DebugLog, EachCallWritesAtItsLevel) {
  LogCapture log;
  Quill::DebugLog::Info("i{0}", {"1"});
  Quill::DebugLog::Warn("w{0}", {"2"});
  Quill::DebugLog::Error("e{0}", {"3"});
  // LogColor adds no colour markup to the text, since the exact match below succeeds.
  Quill::DebugLog::LogColor(engine::Color(1, 0, 0), "red {0}");
  EXPECT_EQ(log.CountExact(LogLevel::Info, "i1"), 1u);
  EXPECT_EQ(log.CountExact(LogLevel::Warning, "w2"), 1u);
  EXPECT_EQ(log.CountExact(LogLevel::Error, "e3"), 1u);
  EXPECT_EQ(log.CountExact(LogLevel::Info, "red {0}"), 1u);  // written as given
}

}  // namespace
