/*
 * Follows a download plan from a patch to completion: MakeRevision turns a patch into unfinished
 * items, CombineRevision brings a stored plan up to a newer patch, MakeSize and MakeAllSize add up
 * sizes, and DownloadOver marks items done. Throughout, overCount must equal the number of
 * finished items. The fixture gives each merge test fresh copies of the same local manifest, plan
 * and patch, so a test may change them freely.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "update/manifest/game_utility.h"

namespace {

using Item = SRCRevision::Item;

SRCMain Patch(Version version, std::vector<SRCEntry> entries, std::vector<SRCEntry> extras = {}) {
  SRCMain patch;
  patch.version = version;
  patch.entries = std::move(entries);
  patch.extras = std::move(extras);
  return patch;
}

SRCRevision Plan(std::vector<Item> items) {
  SRCRevision revision;
  revision.version = Version(1, 0, 0, 1);
  // Counts from the flags before the items are moved away, so a plan built here starts with a
  // consistent overCount.
  for (const Item& item : items) revision.overCount += item.Over;
  revision.entries = std::move(items);
  return revision;
}

TEST(MakeRevision, PlansThePatchListInOrderUnfinished) {
  SRCMain patch =
      Patch(Version(1, 0, 2, 0), {{"a", 1, "ma", 11}, {"b", 2, "mb", 22}}, {{"x", 9, "mx", 99}});
  const SRCRevision base = GameUtility::MakeRevision(patch, false);
  EXPECT_EQ(base.entries, (std::vector<Item>{{"a", 1, "ma", 11, 0}, {"b", 2, "mb", 22, 0}}));
  EXPECT_EQ(base.overCount, 0);
  EXPECT_EQ(base.version.Name(), "1.0.2.0");
  const SRCRevision extra = GameUtility::MakeRevision(patch, true);
  EXPECT_EQ(extra.entries, (std::vector<Item>{{"x", 9, "mx", 99, 0}}));

  patch.version.Series()[0] = 7;  // the plan holds a version of its own
  EXPECT_EQ(base.version.Name(), "1.0.2.0");
}

class CombineRevisionTest : public ::testing::Test {
 protected:
  // The local manifest records "gone" twice; the later entry is the one the file returns to.
  SRCMain current = Patch(Version(1, 0, 0, 1), {{"gone", 5, "m5", 55}, {"kept", 1, "m1", 1}},
                          {{"gone", 6, "m6", 66}});
  // The patch below keeps the checksum of "same", changes those of "changed" and "pending", and
  // drops "gone" and "unknown"; of these two, the local manifest records only "gone".
  SRCRevision revision = Plan({{"same", 10, "s", 100, 1},
                               {"changed", 20, "c", 200, 1},
                               {"pending", 30, "p", 300, 0},
                               {"gone", 40, "g", 400, 1},
                               {"unknown", 50, "u", 500, 1}});
  SRCMain patch = Patch(Version(1, 0, 0, 2),
                        {{"new1", 7, "n1", 7},
                         {"changed", 21, "c2", 201},
                         {"same", 11, "s2", 100},
                         {"pending", 31, "p2", 301},
                         {"new2", 8, "n2", 8}},
                        {{"extra", 9, "e", 9}});
};

TEST_F(CombineRevisionTest, BringsTheStoredPlanToTheNewerPatch) {
  // The checksum decides whether an item is stale: "same" keeps its size of 10 and its digest
  // although the patch has 11 and "s2". The local file "kept" is in neither the plan nor the patch
  // and is not added.
  GameUtility::CombineRevision(current, revision, patch, false);

  EXPECT_EQ(revision.version.Name(), "1.0.0.2");
  EXPECT_EQ(revision.entries, (std::vector<Item>{
                                  // Same checksum: left as it was, finished.
                                  {"same", 10, "s", 100, 1},
                                  // Changed checksum: fetched again with the patch's values.
                                  {"changed", 21, "c2", 201, 0},
                                  {"pending", 31, "p2", 301, 0},
                                  // Dropped by the patch: back to what the local manifest records.
                                  {"gone", 6, "m6", 66, 0},
                                  // Dropped and unknown locally: untouched.
                                  {"unknown", 50, "u", 500, 1},
                                  // New files, in the patch's order.
                                  {"new1", 7, "n1", 7, 0},
                                  {"new2", 8, "n2", 8, 0},
                              }));
  // These are "same" and "unknown"; the other finished items, "changed" and "gone", went back to
  // unfinished.
  EXPECT_EQ(revision.overCount, 2);
  EXPECT_FALSE(revision.AllDownloadOver());
}

TEST_F(CombineRevisionTest, ExtUsesThePatchsExtras) {
  GameUtility::CombineRevision(current, revision, patch, true);
  // No plan item is in the extras: every finished one the local manifest knows is fetched again.
  EXPECT_EQ(revision.entries[0], (Item{"same", 10, "s", 100, 1}));
  // The local manifest has "gone" with size 5 among the entries and size 6 among the extras; the
  // extras come later and win.
  EXPECT_EQ(revision.entries[3], (Item{"gone", 6, "m6", 66, 0}));
  EXPECT_EQ(revision.entries.back(), (Item{"extra", 9, "e", 9, 0}));
  EXPECT_EQ(revision.entries.size(), 6u);
  // "same", "changed" and "unknown" stay finished: they are missing from the extras, but the local
  // manifest has no record to return them to.
  EXPECT_EQ(revision.overCount, 3);
}

TEST_F(CombineRevisionTest, ADuplicateNameFailsAndChangesNothing) {
  SRCRevision doubled = revision;
  // A name twice in the local manifest is allowed, but twice in the plan is an error, and the plan
  // must come out of the failed call as it went in.
  doubled.entries.push_back({"pending", 1, "x", 1, 0});
  const std::string before = doubled.ToText();
  EXPECT_THROW(GameUtility::CombineRevision(current, doubled, patch, false), RevisionMergeError);
  EXPECT_EQ(doubled.ToText(), before);

  patch.entries.push_back({"new1", 1, "again", 1});
  const std::string plan = revision.ToText();
  try {
    GameUtility::CombineRevision(current, revision, patch, false);
    ADD_FAILURE() << "no error";
  } catch (const RevisionMergeError& error) {
    EXPECT_STREQ(error.what(), "the patch lists \"new1\" twice");
  }
  EXPECT_EQ(revision.ToText(), plan);
}

TEST(RevisionSize, SumsUnfinishedAndAllItems) {
  SRCRevision revision = Plan({{"a", 100, "", 0, 1}, {"b", 200, "", 0, 0}, {"c", 300, "", 0, 0}});
  // 200 and 300 are still to fetch; the finished 100 counts only in the full size.
  EXPECT_EQ(GameUtility::MakeSize(revision), 500);
  EXPECT_EQ(GameUtility::MakeAllSize(revision), 600);
  for (Item& item : revision.entries) revision.DownloadOver(item);
  EXPECT_EQ(GameUtility::MakeSize(revision), 0);
  EXPECT_EQ(GameUtility::MakeAllSize(revision), 600);
  EXPECT_EQ(GameUtility::MakeSize(SRCRevision{}), 0);
}

TEST(RevisionSize, ASumBeyondInt32IsHeldAtTheLimitNotWrapped) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  engine::LogCapture log;
  // 2^32 in all: wrapped, it would read as nothing to fetch.
  const SRCRevision big = Plan({{"a", 1 << 30, "", 0, 0},
                                {"b", 1 << 30, "", 0, 0},
                                {"c", 1 << 30, "", 0, 0},
                                {"d", 1 << 30, "", 0, 0}});
  EXPECT_EQ(GameUtility::MakeSize(big), kMax);
  EXPECT_EQ(GameUtility::MakeAllSize(big), kMax);
  // The message carries the full sum, which needs more than 32 bits to add up.
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "revision size 4294967296 does not fit an int32"));

  // 2147483646 plus 1 is exactly the limit and fits. The negative pair below adds up to
  // -4294967294 and is held at the lower limit.
  const SRCRevision exact = Plan({{"a", kMax - 1, "", 0, 0}, {"b", 1, "", 0, 0}});
  EXPECT_EQ(GameUtility::MakeAllSize(exact), kMax);
  const SRCRevision negative = Plan({{"a", -kMax, "", 0, 0}, {"b", -kMax, "", 0, 0}});
  EXPECT_EQ(GameUtility::MakeAllSize(negative), std::numeric_limits<std::int32_t>::min());
}

TEST(SRCRevision, DownloadOverKeepsTheCountEqualToTheFinishedItems) {
  SRCRevision revision = Plan({{"a", 1, "", 0, 0}, {"b", 1, "", 0, 0}});
  revision.DownloadOver(revision.entries[0]);
  // Marking an item a second time must not count again, or overCount would be 2 with the second
  // item still unfinished.
  revision.DownloadOver(revision.entries[0]);
  EXPECT_EQ(revision.overCount, 1);
  EXPECT_FALSE(revision.AllDownloadOver());
  revision.DownloadOver(revision.entries[1]);
  EXPECT_EQ(revision.overCount, 2);
  EXPECT_TRUE(revision.AllDownloadOver());
}

}  // namespace
