/*
 * Runs the update check against a loopback server and pins down which outcome it reports, what it
 * requests and what it leaves on disk. A test first lays out the package, the local folder and the
 * served version, since Check starts NeedRevise at once and then counts its callbacks. The later
 * tests put a revision.json in the local folder beforehand, to see a stored plan resumed,
 * finished, thrown away or forgotten. The state of SRCFixer and SRC is static, so the fixture
 * empties it around each test.
 */
#include "update_fixture.h"

namespace update_test {
namespace {

class UpdateCheckTest : public UpdateTest {};

// A difference in the first or second number means an app update, reported with size -1 and
// without fetching the manifest. A higher third or fourth number means a revision, sized from the
// manifest.
TEST_F(UpdateCheckTest, TheVersionsDecideBetweenAppUpdateRevisionAndNothing) {
  struct Case {
    const char* local;
    const char* remote;
    int needs, needNots;
    std::int32_t size;  // -1: app update
    bool manifestAsked;
    const char* line;
  };
  const std::map<std::string, Served> files = {{"resources/ui", {"ui v2"}}};
  // Sizes count the compressed bytes as served, not the five characters of "ui v2".
  const std::int32_t uiSize = EntryOf("resources/ui", "ui v2").Size;
  const Case cases[] = {
      {"1.2.9.9", "1.3.0.0", 1, 0, -1, false, "游戏主体需要更新，跳转下载页面"},
      {"1.2.9.9", "2.0.0.0", 1, 0, -1, false, "游戏主体需要更新，跳转下载页面"},
      {"1.2.3.7", "1.2.4.0", 1, 0, uiSize, true, "大版本修订"},
      {"1.2.3.7", "1.2.3.8", 1, 0, uiSize, true, "小版本修订"},
      {"1.2.3.7", "1.2.3.6", 0, 1, 0, false, "远程版本过期"},
      {"1.2.3.7", "1.2.3.7", 0, 1, 0, false, "版本已同步"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.local) + " -> " + c.remote);
    // A new server starts its request counts at zero, so the exact manifest count below belongs to
    // this case alone. Its address has to be set again before the check.
    server = std::make_unique<quill::test::HttpServer>();
    SRCFixer::SetURL(server->url("/res"));
    Ship(c.local, {});
    Publish(c.remote, files);
    engine::LogCapture log;
    Outcome outcome = Check();
    EXPECT_EQ(outcome.needs, c.needs);
    EXPECT_EQ(outcome.needNots, c.needNots);
    EXPECT_EQ(outcome.fails, 0);
    if (c.needs) EXPECT_EQ(outcome.size, c.size);
    EXPECT_EQ(server->requestCount("/res/src.json"), c.manifestAsked ? 1u : 0u);
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, c.line));
    EXPECT_EQ(Local("revision.json"), "<none>");  // planning writes nothing
  }
}

TEST_F(UpdateCheckTest, FourFailedVersionRequestsEndInOnFailOnlyWhenItIsGiven) {
  Ship("1.0.0.1", {});
  server->Handle("GET", "/res/version.txt", [](const HttpRequest&) { return HttpReply::Text(500, "down"); });
  engine::LogCapture log;
  Outcome outcome = Check(true);
  EXPECT_EQ(outcome.fails, 1);
  EXPECT_EQ(outcome.total(), 1);
  EXPECT_EQ(server->requestCount("/res/version.txt"), 4u);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "hotupdate_check___download_version_failed : HTTP/1.1 500"), 4u);

  Outcome endless = Check(false, 0.5);
  EXPECT_EQ(endless.total(), 0);
  // The count carries on from the four requests above, so more than 8 means at least five new
  // ones: without onFail the check goes past one round of four.
  EXPECT_GT(server->requestCount("/res/version.txt"), 8u);  // still asking
}

TEST_F(UpdateCheckTest, AManifestThatDoesNotParseCountsAsAFailedRequest) {
  Ship("1.0.0.1", {});
  // The third argument replaces the generated manifest, while the version is still higher, so the
  // check gets as far as asking for src.json.
  Publish("1.0.0.2", {}, "{ not a manifest");
  engine::LogCapture log;
  Outcome outcome = Check();
  EXPECT_EQ(outcome.fails, 1);
  EXPECT_EQ(outcome.total(), 1);
  EXPECT_EQ(server->requestCount("/res/src.json"), 4u);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "is not a manifest"));
  EXPECT_FALSE(SRCFixer::Revision);
}

TEST_F(UpdateCheckTest, ANewerPackageIsCopiedIntoTheLocalFolderBeforeTheVersionRequest) {
  Installed("1.0.0.3", {});
  Ship("1.0.0.5", {{"resources/a", {"a"}}});
  SRC::Local.version = Version("1.0.0.3");
  Publish("1.0.0.5", {});
  Outcome outcome = Check();
  EXPECT_EQ(outcome.needNots, 1);
  EXPECT_EQ(Local("version.txt"), "1.0.0.5");
  EXPECT_EQ(Local("src.json"), package.Read("src.json"));
  EXPECT_EQ(SRC::Local.version.ToString(), "1.0.0.5");
}

TEST_F(UpdateCheckTest, AnIdenticalManifestWithAHigherVersionNeedsNothingAndWritesNothing) {
  const std::map<std::string, Served> files = {{"resources/a", {"a"}}};
  Installed("1.0.0.1", files);
  Publish("1.0.0.2", files);
  Outcome outcome = Check();
  // The higher version alone gives no work: the file lists match, so version.txt also stays at
  // 1.0.0.1.
  EXPECT_EQ(outcome.needNots, 1);
  EXPECT_EQ(SRCFixer::Size(), 0);
  EXPECT_EQ(Local("version.txt"), "1.0.0.1");
  EXPECT_EQ(Local("revision.json"), "<none>");
}

TEST_F(UpdateCheckTest, AStoredPlanResumesWithOnlyItsUnfinishedFiles) {
  std::map<std::string, Served> files;
  for (int i = 0; i < 10; ++i) files["resources/f" + std::to_string(i)] = {std::string(100 + i, 'a' + i)};
  Installed("1.0.0.1", {});
  Publish("1.0.0.2", files);
  SRCRevision stored = GameUtility::MakeRevision(Manifest("1.0.0.2", files), false);
  std::int32_t open = 0;
  // The first three entries are marked finished and the sizes of the rest are summed. That sum,
  // not the whole plan's size, is what the check must report.
  for (std::size_t i = 0; i < stored.entries.size(); ++i) {
    if (i < 3) stored.DownloadOver(stored.entries[i]);
    else open += stored.entries[i].Size;
  }
  persistent.Write("src/revision.json", stored.ToText());
  Outcome outcome = Check();
  EXPECT_EQ(outcome.needs, 1);
  EXPECT_EQ(outcome.size, open);
  EXPECT_EQ(SRCFixer::Revision->overCount, 3);
}

TEST_F(UpdateCheckTest, AStoredPlanWithEveryFileFinishedCompletesAtOnce) {
  const std::map<std::string, Served> files = {{"resources/a", {"a2"}}};
  Installed("1.0.0.1", {{"resources/a", {"a1"}}});
  Publish("1.0.0.2", files);
  SRCRevision stored = GameUtility::MakeRevision(Manifest("1.0.0.2", files), false);
  stored.DownloadOver(stored.entries[0]);
  persistent.Write("src/revision.json", stored.ToText());
  Outcome outcome = Check();
  EXPECT_EQ(outcome.needNots, 1);
  EXPECT_EQ(outcome.total(), 1);
  EXPECT_EQ(Local("version.txt"), "1.0.0.2");
  EXPECT_EQ(Local("src.json"), Manifest("1.0.0.2", files).ToText());
  EXPECT_EQ(Local("revision.json"), "<none>");
  // No request for the file shows that the completion came from the stored plan alone.
  EXPECT_EQ(Hits("resources/a"), 0);
}

TEST_F(UpdateCheckTest, AnUnreadableStoredPlanIsDeletedAndPlannedAgain) {
  const std::map<std::string, Served> files = {{"resources/a", {"a2"}}};
  Installed("1.0.0.1", {});
  Publish("1.0.0.2", files);
  // This is well-formed JSON, but overCount holds text where a plan has a number.
  persistent.Write("src/revision.json", "{\"overCount\": \"many\"}");
  engine::LogCapture log;
  Outcome outcome = Check();
  EXPECT_EQ(outcome.needs, 1);
  EXPECT_EQ(outcome.size, EntryOf("resources/a", "a2").Size);
  EXPECT_EQ(Local("revision.json"), "<none>");
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "is unreadable and is planned again"));
}

TEST_F(UpdateCheckTest, ReviseWithoutAPlanCompletesAtOnceAndWithoutAHostDoesNothing) {
  int completions = 0;
  SRCFixer::onComplete = [&] { ++completions; };
  SRCFixer::Revise();
  EXPECT_TRUE(SRCFixer::isComplete);
  EXPECT_EQ(completions, 1);

  // An empty plan gets Revise past the no-plan case, so that the missing host is what stops it.
  SRCFixer::Revision = SRCRevision{};
  SRCFixer::SetURL("");
  engine::LogCapture log;
  SRCFixer::Revise();
  // The first call left this true, so false here shows that it was cleared even though the run did
  // not start.
  EXPECT_FALSE(SRCFixer::isComplete);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "host not setup"));
  // The callback refers to the local counter and must not outlive it.
  SRCFixer::onComplete = {};
}

TEST_F(UpdateCheckTest, RepairForgetsTheStoredPlan) {
  persistent.Write("src/revision.json", "{}");
  SRCFixer::Repair();
  EXPECT_EQ(Local("revision.json"), "<none>");
}

}  // namespace
}  // namespace update_test
