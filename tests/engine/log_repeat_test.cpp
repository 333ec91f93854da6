/*
 * Feeds a repeat filter lines with made-up times and checks which it lets through: a new line at
 * once, its repeats as a count, and a forgotten line as new again.
 */
#include <gtest/gtest.h>

#include "engine/log/repeat_filter.h"

namespace engine {
namespace {

using Lines = std::vector<std::string>;

TEST(LogRepeats, AFloodOfIdenticalLinesIsShownOnceThenCountedAtMostOnceASecond) {
  RepeatFilter filter;
  EXPECT_EQ(filter.Pass("boom\nstack traceback:\n\t[C]: in ?", 0.0), Lines{"boom\nstack traceback:\n\t[C]: in ?"});
  EXPECT_EQ(filter.Pass("other", 0.0), Lines{"other"});
  Lines shown;
  // 60 frames a second for 3 seconds, the same two errors each frame.
  for (int frame = 1; frame <= 180; ++frame) {
    for (const char* text : {"boom\nstack traceback:\n\t[C]: in ?", "other"})
      for (std::string& line : filter.Pass(text, frame / 60.0)) shown.push_back(line);
  }
  // Each text repeats 60 times a second, and its count comes out at 1, 2 and 3 seconds, quoting
  // only the first line of the text. Nothing is left over, so Flush returns nothing.
  EXPECT_EQ(shown, (Lines{"repeated 60 times: boom", "repeated 60 times: other", "repeated 60 times: boom",
                          "repeated 60 times: other", "repeated 60 times: boom", "repeated 60 times: other"}));
  EXPECT_EQ(filter.Flush(), Lines{});
  filter.Pass("other", 3.5);
  EXPECT_EQ(filter.Flush(), Lines{"repeated 1 time: other"});
  EXPECT_EQ(filter.Pass("new", 3.5), Lines{"new"});
}

TEST(LogRepeats, ALineForgottenForNewerOnesIsShownAgainAndItsCountIsTold) {
  RepeatFilter filter(2);
  filter.Pass("a", 0);
  filter.Pass("a", 0.1);
  filter.Pass("b", 0.2);
  // The filter remembers two lines, so "c" pushes out "a", whose untold repeat is reported first.
  EXPECT_EQ(filter.Pass("c", 0.3), (Lines{"repeated 1 time: a", "c"}));
  EXPECT_EQ(filter.Pass("a", 0.4), Lines{"a"});
}

}  // namespace
}  // namespace engine
