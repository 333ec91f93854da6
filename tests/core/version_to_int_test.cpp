/*
 * Checks the conversion of a three-piece version text into one int32: the first piece times 10000,
 * with the other pieces ignored. Unreadable input gives 0, and the log tells which path was taken.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/version/version_integer.h"
#include "engine/log/log.h"

namespace {

struct ToIntCase {
  // Empty optional stands for no text at all, a separate case from "".
  std::optional<std::string> text;
  std::int32_t expected;
  bool logged;
};

class VersionToInt : public ::testing::TestWithParam<ToIntCase> {};

TEST_P(VersionToInt, TakesTheFirstOfExactlyThreePieces) {
  const ToIntCase& c = GetParam();
  engine::LogCapture log;
  const std::optional<std::string_view> text =
      c.text ? std::optional<std::string_view>(*c.text) : std::nullopt;
  EXPECT_EQ(Quill::VersionInteger::ToInt(text), c.expected);
  if (c.logged) {
    EXPECT_EQ(log.CountExact(engine::LogLevel::Info,
                             "str: " + *c.text + " int: " + std::to_string(c.expected)),
              1u);
  } else {
    EXPECT_TRUE(log.lines().empty());
  }
}

// 214748 * 10000 = 2147480000 still fits below 2147483647, while 214749 * 10000 = 2147490000 does
// not. Such a text has been parsed, so it is logged, with 0 as its number.
INSTANTIATE_TEST_SUITE_P(
    Texts, VersionToInt,
    ::testing::Values(ToIntCase{"3.0.0", 30000, true}, ToIntCase{"2.5.7", 20000, true},
                      ToIntCase{" -4 .9.9", -40000, true}, ToIntCase{"1.2.3.4", 0, false},
                      ToIntCase{"3.0", 0, false}, ToIntCase{"", 0, false},
                      ToIntCase{std::nullopt, 0, false}, ToIntCase{"x.0.0", 0, false},
                      ToIntCase{"..", 0, false}, ToIntCase{"214748.0.0", 2147480000, true},
                      // The product would not fit an int32: answered as unreadable.
                      ToIntCase{"214749.0.0", 0, true}, ToIntCase{"-214749.0.0", 0, true}));

}  // namespace
