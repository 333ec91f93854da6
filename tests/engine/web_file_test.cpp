// Local files both ways: file:// reads (how the package folder is read) and bodies streamed
// into a file, including resumed downloads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/web/url_text.h"
#include "engine/web/web_request.h"
#include "support/http_server.h"
#include "support/temp_dir.h"
#include "web_test_poll.h"

namespace engine {
namespace {

using quill::test::HttpReply;
using quill::test::HttpRequest;
using quill::test::HttpServer;
using quill::test::TempDir;
using test::PollUntilDone;

// Sends a GET and polls it to the end. Only completion is checked here, so a failed request is
// returned as well and the caller has to look at its result.
std::shared_ptr<WebRequest> Fetch(std::string url) {
  auto request = WebRequest::Get(std::move(url));
  request->SendWebRequest();
  EXPECT_TRUE(PollUntilDone(*request));
  return request;
}

TEST(WebFile, FileUrlReadsAPackageFile) {
  TempDir dir;
  // The length is given because the text holds a zero byte, at which a plain C string would stop.
  // It counts 7 letters, the zero, 8 characters of version text, the line end and the last byte:
  // 19.
  const std::string content("version\0 1.0.0.1\r\n\xff", 19);
  // Spaces, a "#", a "%" and non-ASCII letters must survive the trip through the URL.
  const auto file = dir.Write("Streaming Assets/包/v#1 100%.txt", content);
  const std::string url = ToFileURI(file.string());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // third slash begins the path after an empty host.
  ASSERT_EQ(url.rfind("file:///", 0), 0u) << url;

  auto request = Fetch(url);
  EXPECT_EQ(request->result(), WebResult::Success) << request->error();
  EXPECT_EQ(request->error(), "");
  // A file read has no HTTP status, so the code stays 0 even on success.
  EXPECT_EQ(request->responseCode(), 0);
  EXPECT_EQ(request->text(), content);
  EXPECT_EQ(request->downloadedBytes(), content.size());
}

TEST(WebFile, MissingOrUnreadableFileIsAnErrorNotACrash) {
  TempDir dir;
  dir.Write("folder/inside.txt", "x");
  // The second path exists but is a folder, so both a failed lookup and something that is not a
  // readable file must end in the same error.
  for (const std::string path : {dir.str() + "/absent.txt", dir.str() + "/folder"}) {
    auto request = Fetch(ToFileURI(path));
    EXPECT_EQ(request->result(), WebResult::ConnectionError) << path;
    // The message names the plain path, not the escaped URL.
    EXPECT_NE(request->error().find("Couldn't open file " + path), std::string::npos)
        << request->error();
    EXPECT_TRUE(request->data().empty()) << path;
  }
}

TEST(WebFile, ToFileURIEscapesEverySegment) {
  EXPECT_EQ(ToFileURI("/a b/c#d/e%f.txt"), "file:///a%20b/c%23d/e%25f.txt");
  // Dot segments are resolved before the URL is formed: "." vanishes and ".." takes "y" with it.
  EXPECT_EQ(ToFileURI("/x/./y/../z"), "file:///x/z");
  EXPECT_EQ(FilePathOfURI(ToFileURI("/a b/c#d/语.txt")), "/a b/c#d/语.txt");
  // Anything that is not a file URL gives an empty path, which callers can use as the test for
  // one.
  EXPECT_EQ(FilePathOfURI("http://127.0.0.1/a"), "");
  EXPECT_EQ(FilePathOfURI("not a url"), "");
  // A relative path is taken from the current folder.
  EXPECT_EQ(ToFileURI("rel/file"),
            ToFileURI(std::filesystem::current_path().generic_string() + "/rel/file"));
}

class WebBodyFileTest : public ::testing::Test {
 protected:
  // Sets the body file and the header before sending, since a request takes no more headers
  // afterwards. The resume flag and the Range header are separate arguments, so a test that
  // resumes passes both, with the range starting at the length of the file so far.
  std::shared_ptr<WebRequest> Download(const std::string& path, bool resume,
                                       const std::string& range = "") {
    auto request = WebRequest::Get(server.url(path));
    request->SetBodyFile(target.string(), resume);
    if (!range.empty()) request->SetRequestHeader("Range", range);
    request->SendWebRequest();
    EXPECT_TRUE(PollUntilDone(*request));
    return request;
  }
  std::string Target() const { return dir.Read("part.ab"); }

  const std::string body = std::string(3000, 'a') + std::string(3000, 'b');
  TempDir dir;
  // Built from dir, so it must stay declared after it; members are initialised in the order of
  // declaration.
  std::filesystem::path target = dir.path() / "part.ab";
  HttpServer server;
};

TEST_F(WebBodyFileTest, BodyIsWrittenAsItArrivesAndNotKept) {
  server.ServeBody("/res.ab", body, {1000, std::chrono::milliseconds(20)});
  dir.Write("part.ab", "old content that is longer than nothing");
  auto request = Download("/res.ab", false);
  EXPECT_EQ(request->result(), WebResult::Success) << request->error();
  // The body went to the file, so nothing is held in memory, yet the byte count below still covers
  // all of it.
  EXPECT_TRUE(request->data().empty());
  EXPECT_EQ(request->downloadedBytes(), body.size());
  EXPECT_EQ(Target(), body);
}

TEST_F(WebBodyFileTest, ResumeAppendsAPartialAnswerAndReplacesAWholeOne) {
  server.ServeBody("/ranged.ab", body);
  server.Handle("GET", "/whole.ab",
                [this](const HttpRequest&) { return HttpReply::Text(200, body); });

  // The file holds bytes 0 to 2499, so the range starts at 2500 and the answer carries the
  // remaining 3500. The download count covers this transfer alone, not the whole file.
  dir.Write("part.ab", body.substr(0, 2500));
  auto resumed = Download("/ranged.ab", true, "bytes=2500-");
  EXPECT_EQ(resumed->result(), WebResult::Success) << resumed->error();
  EXPECT_EQ(resumed->responseCode(), 206);
  EXPECT_EQ(resumed->GetResponseHeader("Content-Range"), "bytes 2500-5999/6000");
  EXPECT_EQ(resumed->downloadedBytes(), 3500u);
  EXPECT_EQ(Target(), body);
  EXPECT_EQ(server.requests().back().Header("Range"), "bytes=2500-");

  // A server that ignores the range sends everything: appending it would corrupt the file.
  dir.Write("part.ab", body.substr(0, 2500));
  auto ignored = Download("/whole.ab", true, "bytes=2500-");
  EXPECT_EQ(ignored->result(), WebResult::Success) << ignored->error();
  // The status tells the two cases apart: 206 carries the rest and is appended, 200 carries the
  // whole body and replaces what was there.
  EXPECT_EQ(ignored->responseCode(), 200);
  EXPECT_EQ(Target(), body);
}

TEST_F(WebBodyFileTest, InterruptedDownloadResumesFromWhatTheFileHolds) {
  // A server of its own can be stopped in mid-transfer while the fixture's server stays up for the
  // second half.
  HttpServer first;
  first.ServeBody("/res.ab", body, {500, std::chrono::milliseconds(20)});
  auto cut = WebRequest::Get(first.url("/res.ab"));
  // Resuming is allowed although the file does not exist yet; the download then simply starts it.
  cut->SetBodyFile(target.string(), true);
  cut->SendWebRequest();
  // Waits for at least 2000 of the 6000 bytes, so that the file holds a real beginning when the
  // connection goes.
  ASSERT_TRUE(test::PollUntil([&] { return cut->downloadedBytes() >= 2000; }));
  first.Stop();  // the connection drops half way
  ASSERT_TRUE(PollUntilDone(*cut));
  EXPECT_EQ(cut->result(), WebResult::ConnectionError);
  EXPECT_NE(cut->error(), "");
  const std::uint64_t kept = std::filesystem::file_size(target);
  // Once the request is done, the counted bytes must be in the file, because the next range is
  // computed from the file's size.
  EXPECT_EQ(kept, cut->downloadedBytes());
  ASSERT_LT(kept, body.size());
  EXPECT_EQ(Target(), body.substr(0, kept));

  server.ServeBody("/res.ab", body);
  // Offsets count from zero, so the number of bytes kept is also the offset of the first missing
  // one.
  auto resumed = Download("/res.ab", true, "bytes=" + std::to_string(kept) + "-");
  EXPECT_EQ(resumed->result(), WebResult::Success) << resumed->error();
  EXPECT_EQ(resumed->downloadedBytes(), body.size() - kept);
  EXPECT_EQ(Target(), body);
}

TEST_F(WebBodyFileTest, ErrorAnswerLeavesTheFileAloneAndKeepsItsBody) {
  server.ServeBody("/ranged.ab", body);
  dir.Write("part.ab", body);
  // Asking past the end of a complete file.
  auto request = Download("/ranged.ab", true, "bytes=6000-");
  // The last byte of the file is 5999, so a range from 6000 cannot be met and the server answers
  // 416. That text must not be appended to a file that is already complete.
  EXPECT_EQ(request->result(), WebResult::ProtocolError);
  EXPECT_EQ(request->responseCode(), 416);
  EXPECT_EQ(Target(), body);

  server.Handle("GET", "/gone.ab", [](const HttpRequest&) { return HttpReply::Text(404, "gone"); });
  // Even without resume the old file must survive an error status, so it cannot be emptied when
  // the request is sent. The error's body is kept in memory instead.
  auto missing = Download("/gone.ab", false);
  EXPECT_EQ(missing->error(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(missing->text(), "gone");
  EXPECT_EQ(Target(), body);
}

TEST_F(WebBodyFileTest, EmptyBodyMakesAnEmptyFile) {
  server.Handle("GET", "/empty.ab", [](const HttpRequest&) { return HttpReply::Text(200, ""); });
  dir.Write("part.ab", "stale");
  // No body bytes ever arrive here, so clearing the old content cannot depend on a first write.
  auto request = Download("/empty.ab", false);
  EXPECT_EQ(request->result(), WebResult::Success) << request->error();
  ASSERT_TRUE(std::filesystem::exists(target));
  EXPECT_EQ(std::filesystem::file_size(target), 0u);
}

TEST_F(WebBodyFileTest, UnwritableFileFailsTheRequest) {
  server.ServeBody("/res.ab", body);
  // The parent folder does not exist and is not created, so opening the file fails although the
  // server would answer normally.
  target = dir.path() / "no such folder" / "part.ab";
  auto request = Download("/res.ab", false);
  EXPECT_EQ(request->result(), WebResult::DataProcessingError);
  // Only the start of the message is fixed; the reason after the colon is left open.
  EXPECT_EQ(request->error().rfind("Cannot write \"" + target.string() + "\": ", 0), 0u)
      << request->error();
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(WebBodyFileTest, FileUrlCanBeCopiedIntoABodyFile) {
  const auto source = dir.Write("source.ab", body);
  auto request = WebRequest::Get(ToFileURI(source.string()));
  // The resume flag is set but there is no file to continue, so the whole source is copied.
  request->SetBodyFile(target.string(), true);
  request->SendWebRequest();
  ASSERT_TRUE(PollUntilDone(*request));
  EXPECT_EQ(request->result(), WebResult::Success) << request->error();
  EXPECT_EQ(Target(), body);
}

}  // namespace
}  // namespace engine
