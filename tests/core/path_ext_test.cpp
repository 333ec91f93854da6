/*
 * Checks the textual clean-up of paths: separators become "/", "." disappears and ".." cancels the
 * component before it. No file needs to exist.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/path/path_ext.h"

namespace {

using Quill::PathExt;

TEST(PathExt, FormatTurnsEveryBackslashIntoASlash) {
  // Each backslash counts singly, so a pair stays a double slash.
  EXPECT_EQ(PathExt::Format("a\\b\\\\c/d"), "a/b//c/d");
}

struct Case {
  const char* input;
  const char* expected;
};

TEST(PathExt, RelativeToAbsoluteCollapsesDotComponents) {
  const Case cases[] = {
      {"a\\b/../c/./d", "a/c/d"},
      {"a//b/../c", "a//c"},  // the empty component stays
      {"a/b/../../c", "c"},
      {"./a/.", "a"},
      {".", ""},
      {"", ""},
      {"a/./../b", "b"},
      {"/x/../y", "/y"},  // the leading empty component is a component like any other
      {"a/b/", "a/b/"},
  };
  for (const auto& c : cases) EXPECT_EQ(PathExt::RelativeToAbsolute(std::string(c.input)), c.expected) << c.input;
}

TEST(PathExt, ParentOfNothingIsKeptAndNeverCancelsAnotherParent) {
  // In "a/../../b" the first ".." removes "a"; the second finds nothing left and stays, giving
  // "../b".
  const Case cases[] = {
      {"../a", "../a"},
      {"a/../../b", "../b"},
      {"../../b", "../../b"},
      {"a/b/../../..", ".."},
      {"../x/../y", "../y"},
  };
  for (const auto& c : cases) EXPECT_EQ(PathExt::RelativeToAbsolute(std::string(c.input)), c.expected) << c.input;
}

TEST(PathExt, NothingGivesNothing) {
  // An absent path stays absent, distinct from the empty string that "" gives.
  EXPECT_EQ(PathExt::RelativeToAbsolute(std::nullopt), std::nullopt);
}

}  // namespace
