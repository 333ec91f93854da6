/*
 * Takes the update planning functions through a whole cycle from Lua: compare two manifests, turn
 * the difference into a download plan, mark a file as fetched and merge in a newer patch. A shared
 * chunk builds the manifests as globals, so the chunks that follow can use them. The first test
 * checks sizes and flags at each stage, and the second checks the extra package flag and the
 * errors that reach a script. The flag is a static that changes what a difference contains, so
 * each test sets it before relying on it.
 */
#include <gtest/gtest.h>

#include "resources/fixer/src_fixer.h"
#include "script_fixture.h"

namespace script_test {
namespace {

// A script that builds two manifests, plans the revision between them, fetches part of it and
// merges the plan with a newer patch, as the update check does.
constexpr const char* kManifests = R"(
  local function entry(name, size, md5, crc)
    local e = SRCEntry.New()
    e.RelativeName, e.Size, e.MD5, e.crc = name, size, md5, crc
    return e
  end
  local function manifest(version, entries, extras)
    local m = SRCMain.New()
    m.version, m.entries, m.extras = Version.New(version), entries, extras or {}
    return m
  end
  a, b, c = entry('ui/a', 10, 'aa', 1), entry('ui/b', 20, 'bb', 2), entry('ui/c', 30, 'cc', 3)
  x = entry('voice/x', 40, 'xx', 4)
  current = manifest('1.0.0.1', {a, b})
  target = manifest('1.0.0.2', {a, entry('ui/b', 21, 'b2', 5), c}, {x})
)";

TEST_F(ScriptTest, AManifestDifferenceAndAPlanMergeFromAScript) {
  // With the flag on, the new extra would be counted among the base entries and the numbers below
  // would differ.
  SRCFixer::extraPackageDownloadedOver = false;
  Run(kManifests);
  Run(R"(
    patch = GameUtility.MakeDifference(current, target)
    plan = GameUtility.MakeRevision(patch, false)
    extras = GameUtility.MakeRevision(patch, true)
    before = GameUtility.MakeSize(plan)
    local first = plan.entries[1]
    plan:DownloadOver(first)
    firstOver = first.Over
    after = GameUtility.MakeSize(plan)
    all = GameUtility.MakeAllSize(plan)

    newer = GameUtility.CopySRCMain(target)
    local entries = newer.entries
    entries[3].Size, entries[3].MD5, entries[3].crc = 31, 'c2', 6
    newer.entries = entries
    newer.version = Version.New('1.0.0.3')
    GameUtility.CombineRevision(current, plan, GameUtility.MakeDifference(current, newer), false)
  )");
  // ui/a is the same in both manifests and drops out. ui/b has changed and ui/c is new, which
  // makes two entries, and voice/x is the one extra.
  EXPECT_EQ(Global("patch.version:ToString() .. ' ' .. #patch.entries .. ' ' .. #patch.extras"), "1.0.0.2 2 1");
  EXPECT_EQ(Global("patch.entries[1].RelativeName .. ' ' .. patch.entries[2].RelativeName"), "ui/b ui/c");
  // The second argument of MakeRevision picks the list to plan: false takes the two base entries,
  // true the extras.
  EXPECT_EQ(Global("#plan.entries .. ' ' .. #extras.entries .. ' ' .. extras.entries[1].Name"), "2 1 voice/x");
  // The plan starts at 21 + 30 = 51 still to fetch. Finishing ui/b leaves 30, while MakeAllSize
  // goes on counting finished files and stays at 51.
  EXPECT_EQ(Global("before .. ' ' .. after .. ' ' .. all .. ' ' .. firstOver"), "51 30 51 1");
  // The finished ui/b keeps its flag; the changed ui/c is fetched again at its new size.
  EXPECT_EQ(Global("plan.version:ToString() .. ' ' .. plan.overCount .. ' ' .. tostring(plan:AllDownloadOver())"),
            "1.0.0.3 1 false");
  EXPECT_EQ(Global("plan.entries[1].Over .. ' ' .. plan.entries[2].Size .. ' ' .. plan.entries[2].Over"), "1 31 0");
  // ui/b is finished and no longer counts, so what remains is the 31 of the new ui/c.
  EXPECT_EQ(Global("GameUtility.MakeSize(plan)"), "31");
}

TEST_F(ScriptTest, TheExtraPackageFlagAndPlanErrorsReachTheScript) {
  Run(kManifests);
  // With the extra package complete, new remote extras are base files.
  SRCFixer::extraPackageDownloadedOver = true;
  // Without a third argument the static flag decides, so voice/x joins ui/b and ui/c.
  EXPECT_EQ(Global("#GameUtility.MakeDifference(current, target).entries"), "3");
  // An explicit false overrides the flag, which is still true at this point.
  EXPECT_EQ(Global("#GameUtility.MakeDifference(current, target, false).entries"), "2");
  SRCFixer::extraPackageDownloadedOver = false;
  // A patch naming ui/a twice makes CombineRevision raise an error, and so does finishing an item
  // that the plan does not hold. Both are caught with pcall, so `missing` is the call's success
  // flag and `absent` its message.
  Run(R"(
    twice = GameUtility.MakeDifference(current, target)
    twice.entries = {a, a}
    plan = GameUtility.MakeRevision(twice, false)
    ok, problem = pcall(GameUtility.CombineRevision, current, plan, twice, false)
    missing, absent = pcall(function() plan:DownloadOver(SRCRevision.Item.New()) end)
  )");
  EXPECT_EQ(Global("ok"), "false");
  // The failed merge leaves the plan with the two entries it had before.
  EXPECT_EQ(Global("#plan.entries"), "2");
  EXPECT_EQ(Global("missing"), "false");
  EXPECT_NE(Global("absent").find("no item named"), std::string::npos);
}

}  // namespace
}  // namespace script_test
