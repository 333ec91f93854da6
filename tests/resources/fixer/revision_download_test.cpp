#include <random>

#include "engine/loop/time.h"
#include "update_fixture.h"

namespace update_test {
namespace {

class RevisionDownloadTest : public UpdateTest {
 protected:
  // `count` files "resources/f<i>" of distinct contents, each with the same fault.
  static std::map<std::string, Served> Files(int count, const std::string& tag = "v2",
                                             std::function<HttpReply(const HttpRequest&, int)> fault = {}) {
    std::map<std::string, Served> files;
    for (int i = 0; i < count; ++i) {
      // Padded to two digits so that the map's name order is also the number order, with f02
      // before f10. Tests that pick files by position depend on this.
      std::string name = "resources/f" + std::string(i < 10 ? "0" : "") + std::to_string(i);
      // The tag tells one version's contents from another's, and the padding gives each file its
      // own length.
      files[name] = {tag + " of " + name + std::string(50 + i, '.'), false, fault};
    }
    return files;
  }
  // Up to date at 1.0.0.1, the server offers 1.0.0.2.
  void Offer(const std::map<std::string, Served>& files) {
    // Nothing is installed, so every offered file is new and enters the plan.
    Installed("1.0.0.1", {});
    Publish("1.0.0.2", files);
  }
};

TEST_F(RevisionDownloadTest, ARevisionFetchesChecksInflatesAndInstallsThenCompletes) {
  auto files = Files(9);
  Offer(files);
  Outcome outcome = Check();
  ASSERT_EQ(outcome.needs, 1);
  std::int32_t total = 0;
  // The sum of the entry sizes is expected twice: as the size announced by the check and as the
  // final progress.
  for (const auto& [name, file] : files) total += EntryOf(name, file.content).Size;
  EXPECT_EQ(outcome.size, total);
  EXPECT_EQ(ReviseToEnd(), 1);
  EXPECT_EQ(SRCFixer::Max(), 4);
  EXPECT_FALSE(SRCFixer::downloadErrorHappen);
  for (const auto& [name, file] : files) {
    EXPECT_EQ(Local(name + ".ab"), file.content) << name;
    // One request per file shows that no two workers took the same file and that nothing was
    // retried.
    EXPECT_EQ(Hits(name), 1) << name;
  }
  EXPECT_EQ(SRCFixer::GetCurOffset(), total);
  EXPECT_EQ(Local("version.txt"), "1.0.0.2");
  EXPECT_EQ(Local("src.json"), Manifest("1.0.0.2", files).ToText());
  EXPECT_EQ(Local("revision.json"), "<none>");
  EXPECT_FALSE(SRCFixer::Remote->src);
  // Each worker asked for the next file itself: the version code rides along.
  for (const HttpRequest& r : server->requests())
    if (r.path.ends_with(".ab")) EXPECT_EQ(r.Param("version"), "1.0.0.2");
}

TEST_F(RevisionDownloadTest, TwoFilesStartTwoWorkersAndNineStartFour) {
  for (int count : {2, 9}) {
    SCOPED_TRACE(count);
    ResetControllers();
    // ResetControllers does not touch the disk, so the first round's plan would otherwise be taken
    // up by the second.
    fs::remove(persistent.path() / "src/revision.json");
    Offer(Files(count, "t" + std::to_string(count), [](const HttpRequest&, int) {
      HttpReply slow = HttpReply::Text(200, "");
      // Slow enough that no worker finishes and takes another file before the counts are read.
      slow.answerDelay = std::chrono::milliseconds(3000);
      return slow;
    }));
    ASSERT_EQ(Check().needs, 1);
    SRCFixer::Revise();
    // Two files give two workers and an empty list; nine give four workers and five files waiting.
    EXPECT_EQ(SRCFixer::downloaders.size(), static_cast<std::size_t>(std::min(count, 4)));
    EXPECT_EQ(SRCFixer::needDownLoadList.size(), static_cast<std::size_t>(count - std::min(count, 4)));
    // Ends the round without finishing it: workers, waiting files and running routines are
    // dropped. The new server starts with no requests and has its own address, so the URL is set
    // again.
    SRCFixer::downloaders.clear();
    SRCFixer::needDownLoadList.clear();
    engine::PlayerLoop::Reset();
    server = std::make_unique<quill::test::HttpServer>();
    SRCFixer::SetURL(server->url("/res"));
  }
}

// The faults a file can meet; each is retried with a fresh request and the second attempt
// succeeds.
TEST_F(RevisionDownloadTest, AFailedAttemptIsRetriedWithAFreshRequest) {
  struct Case {
    const char* name;
    std::function<HttpReply(const HttpRequest&, int)> first;
    // Text expected in the warning that the failed first attempt logs.
    const char* line;
  };
  // The "crc" body is a valid zlib stream of other content, so inflating it would not reveal the
  // mistake; the checksum has to.
  const Case cases[] = {
      {"404", [](const HttpRequest&, int) { return HttpReply::Text(404, "gone"); }, "Error:HTTP/1.1 404"},
      {"crc", [](const HttpRequest& r, int) { return quill::test::RangedReply(r, Deflate("other bytes")); },
       "the downloaded file's crc not match!"},
      // Cut short: the retry continues the kept bytes (range_resume_test.cpp).
      {"truncated",
       [](const HttpRequest&, int) {
         // Just the first 10 bytes of the deflated body are sent.
         HttpReply cut = HttpReply::Text(200, Deflate("content truncated"));
         cut.truncateAt = 10;
         return cut;
       },
       "Error:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetControllers();
    const std::string content = std::string("content ") + c.name;
    auto first = c.first;
    // `n` counts the requests for this file from 1. Later ones get a ranged reply, because the
    // retry after the cut asks for the rest and not for the whole file.
    Offer({{"resources/a", {content, false, [first, content](const HttpRequest& r, int n) {
              return n == 1 ? first(r, n) : quill::test::RangedReply(r, Deflate(content));
            }}}});
    ASSERT_EQ(Check().needs, 1);
    engine::LogCapture log;
    EXPECT_EQ(ReviseToEnd(), 1);
    EXPECT_EQ(Hits("resources/a"), 2);
    EXPECT_EQ(Local("resources/a.ab"), content);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, c.line));
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "retry download file : "));
    EXPECT_EQ(Local("version.txt"), "1.0.0.2");
  }
}

TEST_F(RevisionDownloadTest, AFileFailingFourTimesIsLeftForTheNextCheckWhileTheOthersFinish) {
  auto files = Files(5);
  // Each attempt fails, so the file uses up all four and is given up.
  files["resources/f02"].fault = [](const HttpRequest&, int) { return HttpReply::Text(503, "busy"); };
  Offer(files);
  ASSERT_EQ(Check().needs, 1);
  engine::LogCapture log;
  EXPECT_EQ(ReviseToEnd(), 1);
  EXPECT_TRUE(SRCFixer::isComplete);
  EXPECT_TRUE(SRCFixer::downloadErrorHappen);
  EXPECT_EQ(Hits("resources/f02"), 4);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "download given up after 4 attempts: resources/f02"));
  std::optional<SRCRevision> plan = StoredPlan();
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->overCount, 4);
  // Over is 1 for an installed file and 0 for one still to be fetched; the four others are
  // finished despite the failure.
  for (const auto& item : plan->entries) EXPECT_EQ(item.Over, item.Name == "resources/f02" ? 0 : 1) << item.Name;
  EXPECT_EQ(Local("version.txt"), "1.0.0.1");
  EXPECT_EQ(Local("src.json"), Manifest("1.0.0.1", {}).ToText());
  EXPECT_EQ(Local("resources/f02.ab"), "<none>");

  // The next check resumes with the one file.
  ResetControllers();
  // Published without the fault. The plan on disk still lists f02 as open, so the new check
  // announces the size of that file alone.
  Publish("1.0.0.2", Files(5));
  Outcome again = Check();
  EXPECT_EQ(again.size, EntryOf("resources/f02", Files(5)["resources/f02"].content).Size);
}

TEST_F(RevisionDownloadTest, BodiesThatDoNotInflateOrCannotBeWrittenAreFailedAttemptsNeverFinished) {
  // Not a zlib stream, with the right checksum of what is served.
  const std::string raw = "plain bytes, not deflated";
  // The manifest is written by hand because this body must pass the checksum and then fail at
  // inflating, which entries made from proper contents would not do.
  SRCMain manifest;
  manifest.version = Version("1.0.0.2");
  manifest.entries.push_back({"resources/raw", static_cast<std::int32_t>(raw.size()), "m", Crc(raw)});
  // A file whose target is a folder cannot be written.
  manifest.entries.push_back(EntryOf("resources/blocked", "blocked"));
  Installed("1.0.0.1", {});
  // The folder is not empty, so it cannot simply be replaced by a file of that name.
  fs::create_directories(persistent.path() / "src/resources/blocked.ab/inside");
  // The hand-written manifest is published in place of a generated one. The raw file is not in the
  // list of files, so its body is served separately.
  Publish("1.0.0.2", {{"resources/blocked", {"blocked"}}}, manifest.ToText());
  server->ServeBody("/res/resources/raw.ab", raw);
  ASSERT_EQ(Check().needs, 1);
  engine::LogCapture log;
  EXPECT_EQ(ReviseToEnd(), 1);
  EXPECT_TRUE(SRCFixer::downloadErrorHappen);
  EXPECT_EQ(server->requestCount("/res/resources/raw.ab"), 4u);
  EXPECT_EQ(Hits("resources/blocked"), 4);
  // One error for each of the four attempts; the same holds for the file that cannot be written.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "not a zlib stream"), 4u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "FernIO.Write() error: "), 4u);
  EXPECT_EQ(StoredPlan()->overCount, 0);
  EXPECT_EQ(Local("version.txt"), "1.0.0.1");
}

TEST_F(RevisionDownloadTest, AnItemWithoutChecksumIsWrittenUnchecked) {
  SRCMain manifest;
  manifest.version = Version("1.0.0.2");
  SRCEntry entry = EntryOf("resources/a", "unchecked");
  // A crc of 0 stands for "none given". If it were compared like any other, this file would be
  // rejected.
  entry.crc = 0;
  manifest.entries.push_back(entry);
  Installed("1.0.0.1", {});
  Publish("1.0.0.2", {{"resources/a", {"unchecked"}}}, manifest.ToText());
  ASSERT_EQ(Check().needs, 1);
  EXPECT_EQ(ReviseToEnd(), 1);
  EXPECT_EQ(Local("resources/a.ab"), "unchecked");
}

TEST_F(RevisionDownloadTest, JustOverTenSecondsWithoutProgressRetriesTheFile) {
  // The first request gets no answer for 60 s, longer than the waits below; the second is answered
  // normally.
  Offer({{"resources/a", {"stalled once", false, [](const HttpRequest& r, int n) {
            if (n > 1) return quill::test::RangedReply(r, Deflate("stalled once"));
            HttpReply silent = HttpReply::Text(200, "");
            silent.answerDelay = std::chrono::milliseconds(60000);
            return silent;
          }}}});
  ASSERT_EQ(Check().needs, 1);
  engine::LogCapture log;
  SRCFixer::Revise();
  // The request is out and the server says nothing; frames without time pass no stall time.
  ASSERT_TRUE(Await([&] { return Hits("resources/a") == 1; }, 5, 0));
  // 36 ticks of 0.25 s add up to 9 s. The Await below goes on with the same step and crosses the
  // limit a few ticks later.
  for (int i = 0; i < 36; ++i) engine::PlayerLoop::Tick(0.25);  // under 10 s of frames in all
  EXPECT_EQ(Hits("resources/a"), 1);
  EXPECT_FALSE(log.Has(engine::LogLevel::Warning, "_downloader.stopTime Over :"));
  EXPECT_TRUE(Await([&] { return log.Has(engine::LogLevel::Warning, "_downloader.stopTime Over :resources/a"); }, 5, 0.25));
  EXPECT_TRUE(Await([] { return SRCFixer::isComplete; }, 10));
  // The silent request and its one retry.
  EXPECT_EQ(Hits("resources/a"), 2);
  EXPECT_EQ(Local("resources/a.ab"), "stalled once");
}

TEST_F(RevisionDownloadTest, SlowSteadyProgressIsNeverCutOff) {
  // Bytes that do not compress, so the served file stays long.
  std::mt19937 random(7);
  std::string content;
  for (int i = 0; i < 3000; ++i) content += static_cast<char>(random() & 0xff);
  Offer({{"resources/slow", {content, false, [content](const HttpRequest& r, int) {
            // Some 3000 bytes in chunks of 40 are about 75 chunks, and at 20 ms each the transfer
            // takes around 1.5 s of real time.
            return quill::test::RangedReply(r, Deflate(content), "application/octet-stream",
                                            {.chunkSize = 40, .chunkDelay = std::chrono::milliseconds(20)});
          }}}});
  ASSERT_EQ(Check().needs, 1);
  engine::LogCapture log;
  SRCFixer::Revise();
  double virtualSeconds = 0;
  for (int i = 0; i < 3000 && !SRCFixer::isComplete; ++i) {
    // Each turn passes 0.25 s of frame time but sleeps 25 ms, so frame time runs about ten times
    // faster than real time: 1.5 s of transfer becomes roughly 15 s of frames. New bytes arrive
    // nearly every turn, which keeps the stall time short although the total exceeds the limit.
    engine::PlayerLoop::Tick(0.25);
    virtualSeconds += engine::Time::deltaTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ASSERT_TRUE(SRCFixer::isComplete);
  EXPECT_GT(virtualSeconds, 12.0);  // far longer than the stall limit in all
  EXPECT_EQ(Hits("resources/slow"), 1);
  EXPECT_FALSE(log.Has(engine::LogLevel::Warning, "stopTime Over"));
  EXPECT_EQ(Local("resources/slow.ab"), content);
}

TEST_F(RevisionDownloadTest, ThePlanIsSavedAtTheStartAtEveryFifteenthFileAndAtTheEnd) {
  auto files = Files(40);
  Offer(files);
  // A plan left by an earlier run, with ten of the forty files finished.
  SRCRevision stored = GameUtility::MakeRevision(Manifest("1.0.0.2", files), false);
  for (int i = 0; i < 10; ++i) stored.DownloadOver(stored.entries[i]);
  persistent.Write("src/revision.json", stored.ToText());
  ASSERT_EQ(Check().needs, 1);
  std::vector<int> seen;
  auto look = [&] {
    // Notes the finished count of the plan on disk whenever it differs from the last one noted; -1
    // means there is no plan file.
    std::optional<SRCRevision> plan = StoredPlan();
    int count = plan ? plan->overCount : -1;
    if (seen.empty() || seen.back() != count) seen.push_back(count);
  };
  // Takes a look at the moment of completion, which the polling below could miss.
  SRCFixer::onComplete = [&] { look(); };
  SRCFixer::Revise();
  // Catches the save made at the start, before any file has arrived: still the ten from the
  // earlier run.
  look();
  Await([&] {
    look();
    return SRCFixer::isComplete;
  });
  // Counted with the ten files of the earlier run; the end save is followed by the completion,
  // which removes the plan.
  EXPECT_EQ(seen, (std::vector<int>{10, 15, 30, -1}));
  // These ten were not written to disk here; the stored plan alone keeps them from being
  // requested.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Hits(stored.entries[i].Name), 0);
  // The handler refers to local variables of this test and is a static member, so it must not
  // outlive the test.
  SRCFixer::onComplete = {};
}

TEST_F(RevisionDownloadTest, AnAbandonedRunResumesInAFreshProcessWithOnlyTheUnfinishedFiles) {
  // Fifteen files come at once, the last five never answer: the plan is saved at fifteen.
  auto files = Files(20);
  std::int32_t open = 0;
  int n = 0;
  for (auto& [name, file] : files) {
    // f00 to f14 keep their normal answers; f15 to f19 get the silent one, and `open` sums their
    // sizes.
    if (n++ < 15) continue;
    open += EntryOf(name, file.content).Size;
    file.fault = [](const HttpRequest&, int) {
      HttpReply silent = HttpReply::Text(200, "");
      silent.answerDelay = std::chrono::milliseconds(60000);
      return silent;
    };
  }
  Offer(files);
  Outcome first = Check();
  ASSERT_EQ(first.needs, 1);
  SRCFixer::Revise();
  // Watches the count in memory. The short wait after it lets the save reach the disk before the
  // stored plan is read.
  ASSERT_TRUE(Await([] { return SRCFixer::Revision->overCount == 15; }));
  Await([] { return false; }, 0.1);
  ASSERT_EQ(StoredPlan()->overCount, 15);

  // The process ends: routines, workers and the controllers' memory are gone.
  engine::PlayerLoop::Reset();
  ResetControllers();
  // A new server counts from zero, so the hits below belong to the second run alone.
  server = std::make_unique<quill::test::HttpServer>();
  SRCFixer::SetURL(server->url("/res"));
  for (auto& [name, file] : files) file.fault = {};
  Publish("1.0.0.2", files);
  Outcome second = Check();
  ASSERT_EQ(second.needs, 1);
  EXPECT_EQ(second.size, open);
  EXPECT_LT(second.size, first.size);
  EXPECT_EQ(ReviseToEnd(), 1);
  int fetched = 0;
  for (const auto& [name, file] : files) fetched += Hits(name);
  // The fifteen finished files are not requested again, yet the contents of all twenty are
  // compared next.
  EXPECT_EQ(fetched, 5);
  for (const auto& [name, file] : files) EXPECT_EQ(Local(name + ".ab"), file.content) << name;
  EXPECT_EQ(Local("version.txt"), "1.0.0.2");
}

TEST_F(RevisionDownloadTest, WhenTheRemoteMovesOnThePlanIsMergedAndOnlyChangedFilesComeAgain) {
  auto v2 = Files(4, "v2");
  Offer(v2);
  // The stored plan has f00 and f01 finished, and their files are placed on disk to match.
  SRCRevision stored = GameUtility::MakeRevision(Manifest("1.0.0.2", v2), false);
  stored.DownloadOver(stored.entries[0]);
  stored.DownloadOver(stored.entries[1]);
  persistent.Write("src/revision.json", stored.ToText());
  for (int i = 0; i < 2; ++i) persistent.Write("src/" + stored.entries[i].Name + ".ab", v2[stored.entries[i].Name].content);
  // 1.0.0.3 changes one finished file and one unfinished one.
  auto v3 = v2;
  v3["resources/f00"].content = "f00 changed in v3";
  v3["resources/f03"].content = "f03 changed in v3";
  Publish("1.0.0.3", v3);
  Outcome outcome = Check();
  ASSERT_EQ(outcome.needs, 1);
  EXPECT_EQ(SRCFixer::Revision->version.ToString(), "1.0.0.3");
  // f00 was finished but has changed, so it is open again; f01 is unchanged and remains the one
  // finished item.
  EXPECT_EQ(SRCFixer::Revision->overCount, 1);
  EXPECT_EQ(ReviseToEnd(), 1);
  EXPECT_EQ(Hits("resources/f00"), 1);
  EXPECT_EQ(Hits("resources/f01"), 0);
  // Unchanged, but not finished in the old plan, so it is still fetched once.
  EXPECT_EQ(Hits("resources/f02"), 1);
  EXPECT_EQ(Hits("resources/f03"), 1);
  for (const auto& [name, file] : v3) EXPECT_EQ(Local(name + ".ab"), file.content) << name;
  EXPECT_EQ(Local("version.txt"), "1.0.0.3");
}

TEST_F(RevisionDownloadTest, NamesThatWouldLeaveTheLocalFolderAreRefusedAsFailedItems) {
  // A step up, an absolute path, a climb in mid-path, an empty name and a drive letter.
  const char* hostile[] = {"../escape", "/etc/owned", "resources/../../up", "", "C:/windows/x"};
  SRCMain manifest;
  manifest.version = Version("1.0.0.2");
  for (const char* name : hostile) manifest.entries.push_back({name, 5, std::string("m") + name, 0});
  manifest.entries.push_back(EntryOf("resources/fine", "fine"));
  Installed("1.0.0.1", {});
  Publish("1.0.0.2", {{"resources/fine", {"fine"}}}, manifest.ToText());
  ASSERT_EQ(Check().needs, 1);
  engine::LogCapture log;
  EXPECT_EQ(ReviseToEnd(), 1);
  EXPECT_TRUE(SRCFixer::downloadErrorHappen);
  // One error per name: a refused item is not retried, unlike a failed download with its four
  // attempts.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "WebDownloader: refused the file name"), std::size(hostile));
  EXPECT_EQ(Local("resources/fine.ab"), "fine");
  // "../escape" taken from "src" would land here.
  EXPECT_FALSE(fs::exists(persistent.path() / "escape.ab"));
  EXPECT_FALSE(fs::exists(persistent.path().parent_path() / "up.ab"));
  for (const HttpRequest& r : server->requests()) EXPECT_FALSE(r.path.find("..") != std::string::npos) << r.path;
  // The one proper file is finished; the refused items stay open, which holds the version back.
  EXPECT_EQ(StoredPlan()->overCount, 1);
  EXPECT_EQ(Local("version.txt"), "1.0.0.1");
}

}  // namespace
}  // namespace update_test
