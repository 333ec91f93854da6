/*
 * Exercises WWW2Files, a shared instance whose handlers are fields and not arguments of a request.
 * A test sets the handlers, starts requests against a local server and waits until the handlers
 * have filled its local variables. Handlers are looked up when a request ends, so replacing one
 * also affects requests already under way.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/settings/builder_helper.h"
#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "resources/download/www2_files.h"
#include "resources/download/zero.h"
#include "resources/fixer/src_fixer.h"
#include "support/http_server.h"
#include "support/temp_dir.h"
#include "support/world.h"

namespace {

using quill::test::HttpReply;

class WWW2FilesTest : public quill::test::WorldTest {
 protected:
  quill::test::TempDir persistent;
  quill::test::HttpServer server;

  void SetUp() override {
    WorldTest::SetUp();
    engine::Application::SetFolders(persistent.str(), persistent.str(), persistent.str() + "/cache", persistent.str());
    SRCFixer::SetURL(server.url("/res"));
  }
  static bool Await(const std::function<bool()>& done) { return AwaitReal(done, 10); }
};

TEST_F(WWW2FilesTest, TextRequestsAnswerThroughTheHandlersSetWhenTheyEnd) {
  server.ServeBody("/zero.json", "{\"on\":true}");
  WWW2Files* files = WWW2Files::Ins();
  std::string early, late;
  files->OnSuccess = [&](std::string t) { early = t; };
  files->StartDownLoadText(server.url("/zero.json"), 15000);
  // Set after the start but before the answer: this handler gets the text and the one before it
  // gets nothing.
  files->OnSuccess = [&](std::string t) { late = t; };
  ASSERT_TRUE(Await([&] { return !late.empty(); }));
  EXPECT_EQ(early, "");
  EXPECT_EQ(late, "{\"on\":true}");
}

TEST_F(WWW2FilesTest, ZeroSearchReplacesTheSharedHandlersAndLogsTheAddress) {
  engine::GameObject::Create("BuilderHelper")->AddComponent<BuilderHelper>()->openDebug = true;
  server.Handle("GET", "/zero.json", [](const quill::test::HttpRequest&) { return HttpReply::Text(500, "down"); });
  std::string failed;
  engine::LogCapture log;
  // The success handler is empty because the server answers 500; the failure handler receives the
  // status line, not the body "down".
  ZERO::Search(server.url("/zero.json"), {}, [&](std::string e) { failed = e; }, 15000);
  ASSERT_TRUE(Await([&] { return !failed.empty(); }));
  EXPECT_EQ(failed, "HTTP/1.1 500 Internal Server Error");
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, " ----------------------------- 搜索 " + server.url("/zero.json") + " 配置"));
}

TEST_F(WWW2FilesTest, SavedFilesAreWrittenUnchangedAndHostileNamesAreRefused) {
  server.ServeBody("/res/resources/ui.ab", "raw bundle bytes");
  WWW2Files* files = WWW2Files::Ins();
  std::vector<std::int32_t> saved;
  std::vector<std::string> failed;
  files->OnSaveSuccess = [&](std::int32_t size) { saved.push_back(size); };
  files->OnSaveFailed = [&](SRCRevision::Item item) { failed.push_back(item.Name); };
  engine::LogCapture log;
  // The size 16 is the length of "raw bundle bytes", and the success handler is expected to report
  // the same number.
  files->StartDownLoadAndSave({"resources/ui", 16, "m", 0, 0}, "1.0.0.2", 15000);
  EXPECT_EQ(files->DownloadingCnt(), 1);
  files->StartDownLoadAndSave({"resources/ui", 16, "m", 0, 0}, "1.0.0.2", 15000);  // already in flight
  files->StartDownLoadAndSave({"../../outside", 1, "m", 0, 0}, "1.0.0.2", 15000);
  files->StartDownLoadAndSave({"resources/none", 1, "m", 0, 0}, "1.0.0.2", 15000);
  // Four starts must give four endings: one saved file and three failures.
  ASSERT_TRUE(Await([&] { return saved.size() + failed.size() == 4; }));
  EXPECT_EQ(saved, (std::vector<std::int32_t>{16}));
  // The order counts: the duplicate and the refused name are reported before the file that the
  // server does not have.
  EXPECT_EQ(failed, (std::vector<std::string>{"resources/ui", "../../outside", "resources/none"}));
  EXPECT_EQ(files->DownloadingCnt(), 0);
  // This path does not inflate: the body is no zlib stream and is still stored as it came.
  EXPECT_EQ(persistent.Read("src/resources/ui.ab"), "raw bundle bytes");
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "WWW2Files: refused the file name '../../outside'"));
  // Saved files go below "src", so two steps up from there would put the file beside the
  // persistent folder.
  EXPECT_FALSE(std::filesystem::exists(persistent.path().parent_path() / "outside.ab"));
}

}  // namespace
