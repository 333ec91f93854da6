/*
 * Checks how text becomes a version of four int32 numbers and how such versions print and compare.
 * Reading is lenient: a piece that cannot be parsed or is not there counts as 0, and ReadsWhole
 * tells whether that happened or extra pieces were dropped. ParseInt32 is tested on its own with
 * the strict rules for one number.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/version/parse_int.h"
#include "core/version/version.h"

namespace {

struct TextCase {
  std::string text;
  std::array<std::int32_t, 4> series;
  bool whole;  // nothing of the text dropped or taken as 0
};

class VersionFromText : public ::testing::TestWithParam<TextCase> {};

TEST_P(VersionFromText, ReadsEachPieceLeniently) {
  EXPECT_EQ(Version(GetParam().text).Series(), GetParam().series)
      << "text: '" << GetParam().text << "'";
  EXPECT_EQ(Version::ReadsWhole(GetParam().text), GetParam().whole) << "text: '" << GetParam().text << "'";
}

// White space around a piece is accepted, inside it is not: "4\n" reads as 4, but "4\n5" becomes
// 0. In the case with the int32 limits the last two pieces are each one past a limit, so they give
// 0 and the text is not whole. Six good pieces are not whole either, since two are dropped.
INSTANTIATE_TEST_SUITE_P(
    Pieces, VersionFromText,
    ::testing::Values(TextCase{"1.0.0.1", {1, 0, 0, 1}, true}, TextCase{"1.2", {1, 2, 0, 0}, false},
                      TextCase{"1.0.0.1\n", {1, 0, 0, 1}, true}, TextCase{"1.0.0.1\r\n", {1, 0, 0, 1}, true},
                      TextCase{"2.x.3.4", {2, 0, 3, 4}, false}, TextCase{"", {0, 0, 0, 0}, false},
                      TextCase{"...", {0, 0, 0, 0}, false}, TextCase{"1..3", {1, 0, 3, 0}, false},
                      TextCase{"1.2.3.4.5.6", {1, 2, 3, 4}, false},
                      TextCase{" 7 .\t+8.-9.0", {7, 8, -9, 0}, true},
                      TextCase{"01.002.0.0", {1, 2, 0, 0}, true},
                      TextCase{"2147483647.-2147483648.2147483648.-2147483649",
                               {2147483647, -2147483648, 0, 0}, false},
                      TextCase{"1 2.+.-.3x", {0, 0, 0, 0}, false}, TextCase{"1.2.3.4\n5", {1, 2, 3, 0}, false},
                      TextCase{"99999999999999999999.1", {0, 1, 0, 0}, false}));

TEST(ParseInt32, AcceptsOnlyDigitsWithOneSignInsideWhiteSpace) {
  EXPECT_EQ(Quill::ParseInt32(" \t\v\f\r\n-12 \n"), -12);
  EXPECT_EQ(Quill::ParseInt32("+0"), 0);
  EXPECT_EQ(Quill::ParseInt32("-0"), 0);
  // The last text is a digit outside ASCII, which must be refused like a letter.
  for (const char* bad : {"", "   ", "+", "-", "+-1", "--1", "1e3", "0x10", "1.5", "١"}) {
    EXPECT_FALSE(Quill::ParseInt32(bad).has_value()) << bad;
  }
}

TEST(Version, NameIsPlainDecimalWithoutLeadingZeros) {
  EXPECT_EQ(Version("01.002.0.0").ToString(), "1.2.0.0");
  EXPECT_EQ(Version(-1, 0, 2147483647, -2147483648).Name(), "-1.0.2147483647.-2147483648");
  EXPECT_EQ(Version().Name(), "0.0.0.0");
}

TEST(Version, SeriesIsTheVersionItselfNotACopy) {
  Version version(1, 2, 3, 4);
  // Series gives a reference, so writing through it changes the version.
  version.Series()[3] = 9;
  EXPECT_EQ(version.Name(), "1.2.3.9");
}

TEST(Version, ArrayConstructorCopiesTheFirstFourAndRefusesFewer) {
  std::vector<std::int32_t> numbers{5, 6, 7, 8, 9};
  Version version(numbers);
  // Changed after the construction, to show that the version kept its own 5.
  numbers[0] = 0;
  EXPECT_EQ(version.Name(), "5.6.7.8");
  const std::vector<std::int32_t> three{1, 2, 3};
  // Braces are needed: Version(three) as a statement would declare a variable named three.
  EXPECT_THROW(Version{three}, std::invalid_argument);
}

TEST(Version, SameNeedsAVersionAndAllFourNumbers) {
  const Version version(1, 0, 0, 1);
  const Version same(1, 0, 0, 1);
  const Version other(1, 0, 1, 1);
  EXPECT_TRUE(version.Same(&same));
  EXPECT_FALSE(version.Same(&other));
  EXPECT_FALSE(version.Same(nullptr));
}

TEST(Version, LargerMeansGreaterOrEqualFromTheMostSignificant) {
  const Version version(1, 2, 0, 5);
  EXPECT_TRUE(version.Larger(Version(1, 2, 0, 5)));
  EXPECT_TRUE(version.Larger(Version(1, 1, 9, 9)));
  // The first numbers decide, 1 against -1; the nines behind them do not count.
  EXPECT_TRUE(version.Larger(Version(-1, 9, 9, 9)));
  EXPECT_FALSE(version.Larger(Version(1, 2, 0, 6)));
  // Compared as numbers, 2 is below 10; as texts it would be above.
  EXPECT_FALSE(version.Larger(Version(1, 10, 0, 0)));
}

}  // namespace
