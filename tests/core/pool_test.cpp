/*
 * Takes elements from three pools, releases them, and compares pointers, counts and logged errors.
 * ObjectPool is built fresh in each test, with optional callbacks that run on Get and on Release,
 * while LogCapture records the refusals. ListPool and Pool are reached through static calls, so
 * those tests give back their last element before they end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pool/list_pool.h"
#include "core/pool/object_pool.h"
#include "core/pool/pool.h"
#include "engine/log/log.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

constexpr const char* kAlreadyReleased =
    "Internal error. Trying to destroy object that is already released to pool.";

struct Item {
  int uses = 0;
};

TEST(ObjectPool, RecyclesTheLastReleasedElementAndCounts) {
  std::vector<std::string> calls;
  // The callback raises uses before writing it, so two "get 1" entries mean two new items, and two
  // "get 2" entries mean both were recycled.
  ObjectPool<Item> pool([&](Item& i) { calls.push_back("get " + std::to_string(++i.uses)); },
                        [&](Item&) { calls.push_back("release"); });
  Item* a = pool.Get();
  Item* b = pool.Get();
  EXPECT_EQ(pool.CountAll(), 2);
  EXPECT_EQ(pool.CountActive(), 2);
  pool.Release(a);
  pool.Release(b);
  EXPECT_EQ(pool.CountInactive(), 2);
  EXPECT_EQ(pool.CountActive(), 0);
  // Released a, then b: the last one in comes out first.
  EXPECT_EQ(pool.Get(), b);
  EXPECT_EQ(pool.Get(), a);
  EXPECT_EQ(pool.CountAll(), 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"get 1", "get 1", "release", "release", "get 2", "get 2"}));
}

TEST(ObjectPool, SecondReleaseInARowIsRefusedOnce) {
  int released = 0;
  ObjectPool<Item> pool({}, [&](Item&) { ++released; });
  Item* a = pool.Get();
  LogCapture log;
  pool.Release(a);
  pool.Release(a);
  EXPECT_EQ(log.CountExact(LogLevel::Error, kAlreadyReleased), 1u);
  EXPECT_EQ(pool.CountInactive(), 1);
  EXPECT_EQ(released, 1);
}

// Accepting A again behind B would hand A to two holders later.
TEST(ObjectPool, ReleaseOfAnElementBelowTheTopIsRefusedToo) {
  ObjectPool<Item> pool;
  Item* a = pool.Get();
  Item* b = pool.Get();
  LogCapture log;
  pool.Release(a);
  pool.Release(b);
  pool.Release(a);
  EXPECT_EQ(log.CountExact(LogLevel::Error, kAlreadyReleased), 1u);
  EXPECT_EQ(pool.CountInactive(), 2);
  EXPECT_NE(pool.Get(), pool.Get());
}

TEST(ObjectPool, RefusesElementsItDidNotCreate) {
  ObjectPool<Item> pool;
  Item outsider;
  LogCapture log;
  pool.Release(&outsider);
  pool.Release(nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "does not belong to the pool"), 2u);
  EXPECT_EQ(pool.CountInactive(), 0);
  // The refused item was not stored, so Get has nothing to recycle and makes its own.
  EXPECT_NE(pool.Get(), &outsider);
}

TEST(ListPool, HandsOutEmptyListsAlsoAfterARelease) {
  std::vector<int>* list = ListPool<int>::Get();
  EXPECT_TRUE(list->empty());
  list->assign({1, 2, 3});
  ListPool<int>::Release(list);
  std::vector<int>* again = ListPool<int>::Get();
  // The same pointer proves reuse, so the emptiness checked next comes from the pool clearing 1,
  // 2, 3.
  EXPECT_EQ(again, list);
  EXPECT_TRUE(again->empty());
  ListPool<int>::Release(again);
}

TEST(Pool, RecyclesElementsAsReleased) {
  Item* item = Pool<Item>::Get();
  item->uses = 5;
  Pool<Item>::Release(item);
  Item* again = Pool<Item>::Get();
  EXPECT_EQ(again, item);
  EXPECT_EQ(again->uses, 5);  // no callbacks: the state stays
  Pool<Item>::Release(again);
}

}  // namespace
