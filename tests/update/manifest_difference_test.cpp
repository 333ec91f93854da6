/*
 * Pins down how GameUtility compares a local manifest with a remote one and builds the patch to
 * fetch. A table of small manifests drives MakeDifference, and every row states both lists of the
 * expected patch; separate tests cover names listed twice locally, the header fields of the patch,
 * and CopySRCMain. Two files count as the same when name, size and digest agree, and the checksum
 * plays no part.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "update/manifest/game_utility.h"

namespace {

SRCMain Manifest(std::vector<SRCEntry> entries, std::vector<SRCEntry> extras = {}) {
  SRCMain manifest;
  manifest.entries = std::move(entries);
  manifest.extras = std::move(extras);
  return manifest;
}

struct DifferenceCase {
  const char* what;
  SRCMain current;
  SRCMain target;
  // When true, target extras that are missing join the patch's entries, and base files may also
  // match a local extra. When false, the two lists stay apart and a base file matches only a local
  // base file. An extra may match in either local list both ways.
  bool extraPackageDownloadedOver;
  std::vector<SRCEntry> entries;  // of the patch
  std::vector<SRCEntry> extras;
};

const SRCEntry kA{"ui/a", 10, "aaaa", 1};
const SRCEntry kB{"ui/b", 20, "bbbb", 2};
const SRCEntry kC{"ui/c", 30, "cccc", 3};
const SRCEntry kX{"voice/x", 40, "xxxx", 4};
const SRCEntry kY{"voice/y", 50, "yyyy", 5};

// Changes everything but the name, which gives another version of the same file.
SRCEntry With(SRCEntry entry, std::int32_t size, std::string md5, std::uint32_t crc) {
  entry.Size = size;
  entry.MD5 = std::move(md5);
  entry.crc = crc;
  return entry;
}

const std::vector<DifferenceCase> kCases = {
    {"identical manifests", Manifest({kA, kB}, {kX}), Manifest({kA, kB}, {kX}), false, {}, {}},
    {"only the checksum differs",
     Manifest({kA}),
     Manifest({With(kA, 10, "aaaa", 99)}),
     false,
     {},
     {}},
    {"digest changed",
     Manifest({kA, kB}),
     Manifest({kA, With(kB, 20, "b2", 2)}),
     false,
     {With(kB, 20, "b2", 2)},
     {}},
    {"size changed",
     Manifest({kA}),
     Manifest({With(kA, 11, "aaaa", 1)}),
     false,
     {With(kA, 11, "aaaa", 1)},
     {}},
    {"new files keep the target's order",
     Manifest({kB}),
     Manifest({kC, kB, kA}),
     false,
     {kC, kA},
     {}},
    {"files only the current has are not represented",
     Manifest({kA, kB, kC}),
     Manifest({kB}),
     false,
     {},
     {}},
    {"a remote extra held among the local base files",
     Manifest({kX}),
     Manifest({}, {kX, kY}),
     false,
     {},
     {kY}},
    {"a remote extra held among the local extras",
     Manifest({}, {kX}),
     Manifest({}, {kX, kY}),
     true,
     {kY},
     {}},
    {"package complete: base file held among the local extras",
     Manifest({}, {kA}),
     Manifest({kA, kB}, {kX}),
     true,
     {kB, kX},
     {}},
    {"package pending: base file held only among the local extras",
     Manifest({}, {kA}),
     Manifest({kA, kB}, {kX}),
     false,
     {kA, kB},
     {kX}},
    // Several local entries of one name (an older one stays beside a newer): any may match.
    {"one name twice in the current manifest",
     Manifest({With(kA, 1, "old", 0), kA}),
     Manifest({kA, With(kA, 2, "other", 0)}),
     false,
     {With(kA, 2, "other", 0)},
     {}},
    {"duplicates in the target are each compared",
     Manifest({}),
     Manifest({kA, kA}),
     false,
     {kA, kA},
     {}},
};

TEST(MakeDifference, ListsWhatTheTargetHasAndTheCurrentLacks) {
  for (const DifferenceCase& c : kCases) {
    const SRCMain patch =
        GameUtility::MakeDifference(c.current, c.target, c.extraPackageDownloadedOver);
    EXPECT_EQ(patch.entries, c.entries) << c.what;
    EXPECT_EQ(patch.extras, c.extras) << c.what;
  }
}

// A local list may name one file twice, in one list or in both: any same file counts, whichever
// copy comes first.
TEST(MakeDifference, ANameListedTwiceLocallyMatchesThroughEitherCopy) {
  // The matching copy of ui/a comes second, after one with another digest; voice/x matches in the
  // entries, while its copy in the extras has size 41 instead of 40.
  const SRCMain current = Manifest({With(kA, 10, "old", 1), kA, kX}, {kB, With(kX, 41, "x2", 4)});
  EXPECT_TRUE(GameUtility::MakeDifference(current, Manifest({kA, kB}, {kX}), true).entries.empty());
  const SRCMain patch =
      GameUtility::MakeDifference(current, Manifest({kB, With(kA, 10, "new", 1)}, {kX, kY}), false);
  // ui/b is listed although the local extras hold it, because the flag is false here; voice/x
  // drops out through its copy among the local entries.
  EXPECT_EQ(patch.entries, (std::vector<SRCEntry>{kB, With(kA, 10, "new", 1)}));
  EXPECT_EQ(patch.extras, (std::vector<SRCEntry>{kY}));
}

TEST(MakeDifference, PatchTakesTheTargetsVersionAndAssetTypeOnly) {
  SRCMain current = Manifest({kA});
  // Both manifests get a description, so that one carried over from either side would show up in
  // the patch.
  current.description = "local";
  SRCMain target = Manifest({kA, kB});
  target.assetType = AssetType::Android;
  target.version = Version(1, 2, 3, 4);
  target.description = "remote";
  target.tag = "t";
  const SRCMain patch = GameUtility::MakeDifference(current, target, false);
  EXPECT_EQ(patch.assetType, AssetType::Android);
  EXPECT_EQ(patch.version.Name(), "1.2.3.4");
  EXPECT_EQ(patch.description, "");
  EXPECT_EQ(patch.tag, "");
}

TEST(CopySRCMain, CarriesEveryField) {
  SRCMain target = Manifest({kA}, {kX});
  target.assetType = AssetType::Android;
  target.version = Version(3, 2, 1, 0);
  target.description = "d";
  target.tag = "t";
  // Shifted so that it differs from the date of a newly made manifest; ToText leaves the date out,
  // so it is compared on its own below.
  target.date -= std::chrono::hours(5);
  const SRCMain copy = GameUtility::CopySRCMain(target);
  EXPECT_EQ(copy.date, target.date);
  EXPECT_EQ(copy.ToText(), target.ToText());
}

}  // namespace
