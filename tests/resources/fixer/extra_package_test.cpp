/*
 * Tests the background download of a manifest's extras and how it shares the recorded version with
 * the base update. A test installs one version, publishes another, lets Check or CheckExtStatus
 * make the plan, and starts the work by lifting the pause. Progress lives in static members and in
 * files below "src": extrevision.json is the plan, extra.txt the mark of a finished run,
 * version.txt and src.json the recorded state. ResetControllers clears the static part between two
 * passes, much like a restart.
 */
#include "update_fixture.h"

namespace update_test {
namespace {

class ExtraPackageTest : public UpdateTest {
 protected:
  // Makes `count` files marked as extras by the `true`; base files have `false` there. The padding
  // grows by one character per file, so the lengths differ as well.
  static std::map<std::string, Served> Extras(int count, std::function<HttpReply(const HttpRequest&, int)> fault = {}) {
    std::map<std::string, Served> files;
    for (int i = 0; i < count; ++i) {
      std::string name = "resources/x" + std::to_string(i);
      files[name] = {"extra " + name + std::string(40 + i, '+'), true, fault};
    }
    return files;
  }
  // Reads the plan from disk and not from memory, so it shows what has been saved. A plan that
  // cannot be parsed counts as 0.
  static int Finished() {
    int n = 0;
    std::optional<SRCRevision> plan = SRCRevision::FromText(
        FernIOSync::Read(SRC::Local.folder + "/extrevision.json"));
    if (plan) n = plan->overCount;
    return n;
  }
};

TEST_F(ExtraPackageTest, APatchWithoutExtrasGivesAnEmptyPlanAndLeavesTheSizes) {
  // This first check leaves a size of 100 in static state. The second manifest has no extras, so
  // its plan is empty and the 100 must remain; the 5 bytes of its base file do not count.
  SRCMain earlier;
  earlier.extras.push_back({"resources/x", 100, "m", 0});
  SRCFixerExt::CheckExtStatus(earlier);
  ASSERT_EQ(SRCFixerExt::Size(), 100);
  SRCMain patch;
  patch.version = Version("1.0.0.3");
  patch.entries.push_back({"resources/a", 5, "m", 1});
  SRCFixerExt::CheckExtStatus(patch);
  EXPECT_FALSE(SRCFixerExt::NeedDownloadingInPlay());
  EXPECT_EQ(SRCFixerExt::Size(), 100);
}

TEST_F(ExtraPackageTest, ThePlanCountsFinishedBytesAsProgress) {
  SRCMain patch;
  for (int i = 0; i < 10; ++i) patch.extras.push_back({"resources/x" + std::to_string(i), 100, "m", 0});
  SRCRevision stored = GameUtility::MakeRevision(patch, true);
  // Marks four of the ten items as finished and stores the plan where CheckExtStatus finds it: 4 ×
  // 100 of 1000 bytes are then done before any download starts.
  for (int i = 0; i < 4; ++i) stored.DownloadOver(stored.entries[i]);
  persistent.Write("src/extrevision.json", stored.ToText());
  SRCFixerExt::CheckExtStatus(patch);
  EXPECT_TRUE(SRCFixerExt::NeedDownloadingInPlay());
  EXPECT_EQ(SRCFixerExt::Size(), 1000);
  EXPECT_EQ(SRCFixerExt::downloadedOffset(), 400);
  EXPECT_EQ(SRCFixerExt::GetCurOffset(), 400);
}

TEST_F(ExtraPackageTest, ReviseWithoutAPlanLogsAndIsComplete) {
  engine::LogCapture log;
  SRCFixerExt::Revise();
  EXPECT_TRUE(SRCFixerExt::isComplete);
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "没有可修订的补丁"));
}

TEST_F(ExtraPackageTest, PauseKeepsWhatIsFinishedAndResumeFetchesOnlyTheRest) {
  // Half of the files answer at once, the others only after the pause.
  auto gate = std::make_shared<std::atomic<bool>>(false);
  auto files = Extras(8);
  int n = 0;
  for (auto& [name, file] : files) {
    // The map is ordered by name, so x0, x2, x4 and x6 answer at once and x1, x3, x5 and x7 are
    // held back. The loop at the end relies on the same order.
    if (n++ % 2 == 0) continue;
    // The handler shares ownership of the gate, so the flag lives as long as the handler does.
    // While it is closed, the answer is delayed by 60 s, far beyond the time this test waits.
    file.fault = [gate, body = Deflate(file.content)](const HttpRequest& r, int) {
      if (*gate) return quill::test::RangedReply(r, body);
      HttpReply silent = HttpReply::Text(200, "");
      silent.answerDelay = std::chrono::milliseconds(60000);
      return silent;
    };
  }
  Installed("1.0.0.1", {});
  Publish("1.0.0.2", files);
  Outcome outcome = Check();
  EXPECT_EQ(outcome.needNots, 1);  // no base files: only the background package
  ASSERT_TRUE(SRCFixerExt::NeedDownloadingInPlay());
  EXPECT_TRUE(SRCFixerExt::IsPause());
  SRCFixerExt::SetPause(false);
  EXPECT_EQ(SRCFixerExt::Max(), 4);
  // Four finished files are the quick ones; the held ones are still open.
  ASSERT_TRUE(Await([] { return SRCFixerExt::ExtRevision->overCount == 4; }));
  SRCFixerExt::SetPause(true);
  // Pausing has saved the plan, since this count is read from disk.
  EXPECT_EQ(Finished(), 4);
  EXPECT_TRUE(SRCFixerExt::downloaders.empty());
  // The condition cannot become true, so this is a plain wait of 0.2 s that gives a worker wrongly
  // left running time to show itself.
  Await([] { return false; }, 0.2);
  EXPECT_FALSE(SRCFixerExt::isComplete);
  EXPECT_EQ(Local("extra.txt"), "<none>");
  // With the workers gone, bytes of unfinished files no longer count as progress.
  EXPECT_EQ(SRCFixerExt::GetCurOffset(), SRCFixerExt::downloadedOffset());

  *gate = true;
  std::map<std::string, int> before;
  // Request counts from before the resume; a quick file whose count grows afterwards was fetched
  // twice.
  for (const auto& [name, file] : files) before[name] = Hits(name);
  SRCFixerExt::SetPause(false);
  ASSERT_TRUE(Await([] { return SRCFixerExt::isComplete; }));
  n = 0;
  for (const auto& [name, file] : files) {
    EXPECT_EQ(Local(name + ".ab"), file.content);
    if (n++ % 2 == 0) EXPECT_EQ(Hits(name), before[name]) << name << " came again";
  }
  EXPECT_EQ(Local("extra.txt"), "ext_downloaded");
  // Completion removes the plan, so a later check finds nothing to resume.
  EXPECT_EQ(Local("extrevision.json"), "<none>");
  EXPECT_EQ(Local("version.txt"), "1.0.0.2");
  std::optional<SRCMain> local = SRCMain::FromText(Local("src.json"));
  ASSERT_TRUE(local);
  EXPECT_EQ(local->extras.size(), 8u);
  EXPECT_EQ(SRCFixerExt::GetCurOffset(), SRCFixerExt::Size());
}

TEST_F(ExtraPackageTest, AFailedFileStillWritesTheMarkButKeepsTheVersionAndComesNextAsABaseFile) {
  auto files = Extras(3);
  // Fails on every attempt, so the run ends without x1.
  files["resources/x1"].fault = [](const HttpRequest&, int) { return HttpReply::Text(404, "missing"); };
  Installed("1.0.0.1", {});
  Publish("1.0.0.2", files);
  EXPECT_EQ(Check().needNots, 1);
  SRCFixerExt::SetPause(false);
  ASSERT_TRUE(Await([] { return SRCFixerExt::isComplete; }));
  EXPECT_TRUE(SRCFixerExt::downloadErrorHappen);
  // The mark is written although x1 is missing, but the version stays back and src.json lists just
  // the two extras that arrived.
  EXPECT_EQ(Local("extra.txt"), "ext_downloaded");
  EXPECT_EQ(Local("version.txt"), "1.0.0.1");
  std::optional<SRCMain> local = SRCMain::FromText(Local("src.json"));
  ASSERT_TRUE(local);
  ASSERT_EQ(local->extras.size(), 2u);
  EXPECT_EQ(local->version.ToString(), "1.0.0.1");

  // With the mark present the missing extra is planned among the base files.
  ResetControllers();
  files["resources/x1"].fault = {};
  // The same version is offered again, now without the fault. It still counts as an update because
  // the local version stayed at 1.0.0.1.
  Publish("1.0.0.2", files);
  Outcome again = Check();
  ASSERT_EQ(again.needs, 1);
  EXPECT_TRUE(SRCFixer::extraPackageDownloadedOver);
  ASSERT_EQ(SRCFixer::Revision->entries.size(), 1u);
  EXPECT_EQ(SRCFixer::Revision->entries[0].Name, "resources/x1");
  EXPECT_FALSE(SRCFixerExt::NeedDownloadingInPlay());
  EXPECT_EQ(ReviseToEnd(), 1);
  EXPECT_EQ(Local("version.txt"), "1.0.0.2");
}

// An update that touches both kinds of files advances the local version only once both are in,
// and never records base files that are not on disk, whichever finishes first.
TEST_F(ExtraPackageTest, TheVersionAdvancesOnlyWhenBaseFilesAndExtrasAreAllOnDisk) {
  // Runs both orders in one test. Static state and the local folder are cleared first, or the
  // second round would find the first one's version installed.
  for (bool baseFirst : {true, false}) {
    SCOPED_TRACE(baseFirst ? "base first" : "extras first");
    ResetControllers();
    fs::remove_all(persistent.path() / "src");
    auto gate = std::make_shared<std::atomic<bool>>(false);
    auto files = Extras(2);
    // Answers 503 until the gate opens, so the base file cannot arrive before the test allows it.
    files["resources/base"] = {"base file v2", false, [gate, body = Deflate("base file v2")](const HttpRequest& r, int) {
                                 if (*gate) return quill::test::RangedReply(r, body);
                                 return HttpReply::Text(503, "not yet");
                               }};
    // An older base file is installed, so src.json shows whether the old or the new entry was
    // recorded.
    Installed("1.0.0.1", {{"resources/base", {"base file v1"}}});
    Publish("1.0.0.2", files);
    ASSERT_EQ(Check().needs, 1);
    if (baseFirst) {
      *gate = true;
      EXPECT_EQ(ReviseToEnd(), 1);
      EXPECT_EQ(Local("version.txt"), "1.0.0.1");  // the extras are still to come
      std::optional<SRCMain> local = SRCMain::FromText(Local("src.json"));
      ASSERT_TRUE(local);
      // The base entries are recorded as soon as their files are in, ahead of the version number.
      EXPECT_EQ(local->entries, Manifest("1.0.0.2", files).entries);
      SRCFixerExt::SetPause(false);
      ASSERT_TRUE(Await([] { return SRCFixerExt::isComplete; }));
      EXPECT_EQ(Local("version.txt"), "1.0.0.2");
      local = SRCMain::FromText(Local("src.json"));
      EXPECT_EQ(local->entries, Manifest("1.0.0.2", files).entries);
      EXPECT_EQ(local->extras.size(), 2u);
    } else {
      SRCFixerExt::SetPause(false);
      ASSERT_TRUE(Await([] { return SRCFixerExt::isComplete; }));
      // The base file of 1.0.0.2 is not on disk: neither its version nor its entry is recorded.
      EXPECT_EQ(Local("version.txt"), "1.0.0.1");
      std::optional<SRCMain> local = SRCMain::FromText(Local("src.json"));
      ASSERT_TRUE(local);
      EXPECT_EQ(local->entries, Manifest("1.0.0.1", {{"resources/base", {"base file v1"}}}).entries);
      *gate = true;
      // Continues the plan from the Check above; with the extras already in, this run may advance
      // the version.
      EXPECT_EQ(ReviseToEnd(), 1);
      EXPECT_EQ(Local("version.txt"), "1.0.0.2");
      EXPECT_EQ(Local("resources/base.ab"), "base file v2");
    }
  }
}

}  // namespace
}  // namespace update_test
