/*
 * Runs one Lua script against ObjectPool, ListPool and Pool, which leaves its findings in Lua
 * globals; the C++ side then checks those globals and the captured error log.
 */
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "script_fixture.h"

namespace script_test {
namespace {

TEST_F(ScriptTest, PoolsRecycleTheTablesTheyGaveOut) {
  engine::LogCapture log;
  Run(R"(
    got, released = 0, 0
    pool = ObjectPool.New(function(t) got = got + 1 end, function(t) released = released + 1 end)
    local a, b = pool:Get(), pool:Get()
    a.hp = 7
    pool:Release(a)
    again = pool:Get()
    same, kept = again == a, again.hp
    counts = pool.CountAll .. ' ' .. pool.CountActive .. ' ' .. pool.CountInactive
    pool:Release(b)
    pool:Release(b)
    pool:Release({})

    local list = ListPool.Get()
    list[1], list[2], list.name = 'x', 'y', 'z'
    ListPool.Release(list)
    local back = ListPool.Get()
    emptied = back == list and next(back) == nil

    local plain = Pool.Get()
    plain.keep = true
    Pool.Release(plain)
    plainKept = Pool.Get().keep
  )");
  EXPECT_EQ(Global("same"), "true");
  EXPECT_EQ(Global("kept"), "7");
  // All three Get calls reach the first callback, but only two of the four Release calls reach the
  // second: the repeated release of b and the foreign table are refused.
  EXPECT_EQ(Global("got .. ' ' .. released"), "3 2");
  // The script takes these counts before it releases b, while both tables are out.
  EXPECT_EQ(Global("counts"), "2 2 0");
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "already released to pool"), 1u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "does not belong to the pool"), 1u);
  EXPECT_EQ(Global("emptied"), "true");
  EXPECT_EQ(Global("plainKept"), "true");
}

}  // namespace
}  // namespace script_test
