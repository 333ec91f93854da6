/*
 * Checks that animation curves survive the way from JSON text to keys and back, and that malformed
 * text is logged while usable keys are kept. A key is written as an array of time, value, in
 * tangent and out tangent.
 */
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "platform/shortcuts/common.h"

namespace {

TEST(CurveText, ACurveReadsBackFromItsOwnText) {
  const engine::AnimationCurve curve = Common::Json2Curve("[[0,0,0,0],[0.5,0.25,1.5,-2],[1,1,2,2]]");
  ASSERT_EQ(curve.length(), 3);
  const engine::AnimationCurve again = Common::Json2Curve(Common::Curve2JsonString(curve));
  ASSERT_EQ(again.length(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const engine::Keyframe& a = curve.keys()[i];
    const engine::Keyframe& b = again.keys()[i];
    EXPECT_EQ(a.time, b.time);
    EXPECT_EQ(a.value, b.value);
    EXPECT_EQ(a.inTangent, b.inTangent);
    EXPECT_EQ(a.outTangent, b.outTangent);
  }
  // Key 1, entry 2 is the in tangent of the middle key.
  EXPECT_EQ(Common::Curve2JsonData(curve)[1][2].get<float>(), 1.5f);
  EXPECT_EQ(Common::Curve2JsonString(engine::AnimationCurve()), "[]");
}

TEST(CurveText, IntegersAreReadAsNumbersAndARepeatedTimeKeepsTheFirstKey) {
  // Two keys claim time 1: the one with value 1 stays, the one with value 5 is dropped.
  const engine::AnimationCurve curve = Common::Json2Curve("[[0,0,0,0],[1,1,2,2],[1,5,0,0]]");
  ASSERT_EQ(curve.length(), 2);
  EXPECT_EQ(curve.keys()[1].value, 1);
  EXPECT_EQ(curve.keys()[1].inTangent, 2);
  EXPECT_EQ(curve.Evaluate(1), 1);
}

TEST(CurveText, TextThatIsNoCurveIsLoggedAndKeepsTheGoodKeys) {
  engine::LogCapture log;
  struct Case {
    const char* text;
    int keys;
    const char* logged;
  };
  // In the last text key 1 holds a string and key 2 has three entries, so key 0 alone remains.
  const Case cases[] = {
      {"[[0,0,0,0", 0, "Common.Json2Curve: not JSON"},
      {"{\"time\":0}", 0, "not an array of keys"},
      {"[[0,0,0,0],[1,\"x\",0,0],[2,1,0]]", 1, "key 1 is not four numbers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Otherwise a message from an earlier case could satisfy the check.
    log.Clear();
    EXPECT_EQ(Common::Json2Curve(c.text).length(), c.keys);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, c.logged));
  }
}

}  // namespace
