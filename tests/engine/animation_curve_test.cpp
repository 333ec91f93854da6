/*
 * Evaluates curves inside and outside their key range and checks how AddKey places new keys.
 * Expected values come from working the segment formula by hand.
 */
#include <gtest/gtest.h>

#include "engine/anim/animation_curve.h"

namespace engine {
namespace {

TEST(AnimationCurve, FollowsTheHermiteSegmentAndHoldsItsEndsOutsideTheKeys) {
  // Slopes of 1 at both ends of a segment from (0,0) to (1,1): the straight line.
  const AnimationCurve line({{0, 0, 1, 1}, {1, 1, 1, 1}});
  // Flat slopes: the smooth step 3t^2 - 2t^3.
  const AnimationCurve flat({{0, 0, 0, 0}, {2, 4, 0, 0}});
  struct Case {
    const AnimationCurve* curve;
    float time;
    float value;
  };
  // For flat at time 0.5, t is 0.5 / 2 = 0.25, so the value is 4 * (0.1875 - 0.03125) = 0.625.
  const Case cases[] = {
      {&line, 0.25f, 0.25f}, {&line, 0.5f, 0.5f}, {&line, -3, 0}, {&line, 7, 1},
      {&flat, 0.5f, 4 * (3 * 0.0625f - 2 * 0.015625f)}, {&flat, 1, 2}, {&flat, 2, 4}, {&flat, 9, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_NEAR(c.curve->Evaluate(c.time), c.value, 1e-5);
  }
  EXPECT_EQ(AnimationCurve().Evaluate(1), 0);
  EXPECT_EQ(AnimationCurve({{3, 5, 0, 0}}).Evaluate(-1), 5);
}

TEST(AnimationCurve, KeysStayInTimeOrderAndASecondKeyAtATimeIsRefused) {
  AnimationCurve curve;
  EXPECT_EQ(curve.AddKey({1, 10}), 0);
  // AddKey returns the index where the key landed: time 0 goes in front of time 1.
  EXPECT_EQ(curve.AddKey({0, 5}), 0);
  EXPECT_EQ(curve.AddKey({2, 7}), 2);
  EXPECT_EQ(curve.AddKey({1, 99}), -1);
  ASSERT_EQ(curve.length(), 3);
  EXPECT_EQ(curve.keys()[1].value, 10);
}

}  // namespace
}  // namespace engine
