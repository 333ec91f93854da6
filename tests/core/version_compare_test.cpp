/*
 * Runs a table of version pairs through both comparison functions and pins the numbers behind
 * their results. The answer describes the target as seen from the current version, so a newer
 * target gives greater.
 */
#include "core/version/version_compare.h"

#include <gtest/gtest.h>

namespace {

struct CompareCase {
  Version current;
  Version target;
  CompareValue expected;
};

class VersionCompareTable : public ::testing::TestWithParam<CompareCase> {};

TEST_P(VersionCompareTable, DescribesTheTargetRelativeToTheCurrentVersion) {
  const CompareCase& c = GetParam();
  EXPECT_EQ(GameUtility::Compare(c.current, c.target), c.expected)
      << c.current.Name() << " -> " << c.target.Name();
  // Both sides are cast to int, so the two functions have to agree on the number whatever type
  // each returns.
  EXPECT_EQ(static_cast<int>(GameUtility::VersionCompare(c.current, c.target)),
            static_cast<int>(c.expected));
}

// The last pair spans the whole int32 range. Its difference, 4294967295, does not fit an int32 and
// would wrap to -1, so comparing by subtraction would answer less instead of greater.
INSTANTIATE_TEST_SUITE_P(
    Positions, VersionCompareTable,
    ::testing::Values(CompareCase{Version(1, 0, 0, 1), Version(1, 0, 0, 2), CompareValue::greater},
                      CompareCase{Version(1, 0, 0, 1), Version(1, 0, 0, 0), CompareValue::less},
                      CompareCase{Version(1, 0, 0, 1), Version(1, 0, 0, 1), CompareValue::equal},
                      // Numbers, not texts: 10 is more than 2.
                      CompareCase{Version("1.2.0.0"), Version("1.10.0.0"), CompareValue::greater},
                      // The most significant difference decides, whatever follows.
                      CompareCase{Version(1, 2, 9, 9), Version(1, 3, 0, 0), CompareValue::greater},
                      CompareCase{Version(2, 0, 0, 0), Version(1, 9, 9, 9), CompareValue::less},
                      CompareCase{Version(0, 0, 0, 0), Version(-1, 5, 5, 5), CompareValue::less},
                      CompareCase{Version(0, 0, 0, -2147483648), Version(0, 0, 0, 2147483647),
                                  CompareValue::greater}));

// Callers may test the plain numbers, so both enums have to keep 1, -1 and 0.
TEST(CompareValues, AreTheNumbersTheCallersTestFor) {
  EXPECT_EQ(static_cast<int>(CompareValue::greater), 1);
  EXPECT_EQ(static_cast<int>(CompareValue::less), -1);
  EXPECT_EQ(static_cast<int>(CompareValue::equal), 0);
  EXPECT_EQ(static_cast<int>(ResultOfCompare::greater), 1);
  EXPECT_EQ(static_cast<int>(ResultOfCompare::less), -1);
  EXPECT_EQ(static_cast<int>(ResultOfCompare::equal), 0);
}

}  // namespace
