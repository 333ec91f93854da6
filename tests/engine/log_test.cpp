/*
 * Nests one log capture inside another and checks that both record what is logged while they
 * exist, and nothing from before.
 */
#include <gtest/gtest.h>

#include "engine/log/log.h"

namespace engine {

TEST(Log, CapturesSeeEveryLineWhileTheyLive) {
  Debug::Log("before");
  LogCapture outer;
  Debug::Log("one");
  {
    LogCapture inner;
    Debug::LogWarning("two");
    Debug::LogError("three");
    EXPECT_EQ(inner.lines().size(), 2u);
  }
  Debug::LogError("three");
  // The four are "one", "two" and "three" twice; the inner capture took nothing away.
  EXPECT_EQ(outer.lines().size(), 4u);
  EXPECT_EQ(outer.CountExact(LogLevel::Error, "three"), 2u);
  EXPECT_FALSE(outer.Has(LogLevel::Info, "before"));
  EXPECT_TRUE(outer.Has(LogLevel::Warning, "tw"));
}

}  // namespace engine
