#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "resources/ordered_dict.h"

namespace {

using Quill::DictKey;
using Quill::OrderedDict;

// Insertion order as the dictionary should keep it, checked by walking it.
using Expected = std::vector<std::pair<std::string, int>>;

void ExpectHolds(OrderedDict<int>& dict, const Expected& expected) {
  ASSERT_EQ(dict.size(), expected.size());
  auto item = dict.begin();
  for (const auto& [name, value] : expected) {
    EXPECT_EQ(item->first, name);
    EXPECT_EQ(item->second, value);
    int* found = dict.Find(DictKey(name));
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(*found, value);
    ++item;
  }
}

// Many keys in small tables: runs of slots that wrap around the table's end and erasures in the
// middle of a run, which must leave every later key of the run findable.
TEST(OrderedDict, RandomInsertsAndErasuresKeepEveryKeyFindableInInsertionOrder) {
  std::mt19937 random(20);
  OrderedDict<int> dict;
  Expected expected;
  for (int step = 0; step < 20000; ++step) {
    const std::string name = "bundle_" + std::to_string(random() % 60);
    auto listed = std::find_if(expected.begin(), expected.end(), [&](const auto& e) { return e.first == name; });
    if (random() % 3 == 0) {
      EXPECT_EQ(dict.Erase(name), listed != expected.end()) << name;
      if (listed != expected.end()) expected.erase(listed);
      EXPECT_FALSE(dict.Contains(name));
    } else {
      EXPECT_EQ(dict.Insert(name, step), listed == expected.end()) << name;
      if (listed == expected.end()) expected.emplace_back(name, step);
    }
    if (step % 97 == 0) ExpectHolds(dict, expected);
  }
  ExpectHolds(dict, expected);
  for (int absent = 60; absent < 200; ++absent) EXPECT_EQ(dict.Find("bundle_" + std::to_string(absent)), nullptr);
}

TEST(OrderedDict, AKeyPresentAlreadyKeepsItsValueAndPlaceAndClearEmptiesIt) {
  OrderedDict<int> dict;
  EXPECT_EQ(dict.Find("a"), nullptr);
  EXPECT_FALSE(dict.Erase("a"));
  ASSERT_TRUE(dict.Insert("a", 1));
  ASSERT_TRUE(dict.Insert("b", 2));
  EXPECT_FALSE(dict.Insert("a", 3));
  ExpectHolds(dict, {{"a", 1}, {"b", 2}});

  OrderedDict<int> moved = std::move(dict);
  ExpectHolds(moved, {{"a", 1}, {"b", 2}});
  moved.Clear();
  EXPECT_TRUE(moved.empty());
  EXPECT_FALSE(moved.Contains("a"));
  ASSERT_TRUE(moved.Insert("b", 4));
  ExpectHolds(moved, {{"b", 4}});
}

}  // namespace
