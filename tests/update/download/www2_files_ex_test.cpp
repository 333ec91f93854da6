/*
 * Starts two text downloads and one binary download on the shared downloader before waiting for
 * any of them, against the fixture's own HTTP server, and checks that each result reaches the
 * handler given with its own call.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/log/log.h"
#include "engine/web/web_request.h"
#include "support/http_server.h"
#include "support/world.h"
#include "update/download/www2_files_ex.h"

namespace {

using quill::test::HttpReply;

class WWW2FilesExTest : public quill::test::WorldTest {
 protected:
  quill::test::HttpServer server;

  static bool Await(const std::function<bool()>& done) { return AwaitReal(done, 10); }
};

TEST_F(WWW2FilesExTest, EachRequestCarriesItsOwnHandlers) {
  server.ServeBody("/a.txt", "alpha");
  // The explicit length keeps the leading zero byte; built from the literal alone, the string
  // would end there and the body would be empty.
  server.ServeBody("/b.bin", std::string("\0\1\2", 3));
  server.Handle("GET", "/missing", [](const quill::test::HttpRequest&) { return HttpReply::Text(404, "no"); });
  std::string text, failed;
  Bytes bytes;
  int timeoutSeen = 0;
  engine::LogCapture log;
  WWW2FilesEx::Ins()->StartDownLoadText(server.url("/a.txt"), [&](std::string t) { text = t; }, {}, 15000);
  WWW2FilesEx::Ins()->StartDownLoadBinary(server.url("/b.bin"), [&](Bytes b) { bytes = b; }, {}, 15000,
                                          [&](engine::WebRequest& r) { timeoutSeen = r.timeout(); });
  WWW2FilesEx::Ins()->StartDownLoadText(server.url("/missing"), {}, [&](std::string e) { failed = e; }, 15000);
  // Replies may come in any order, so the wait asks for all three; each expected result is
  // non-empty, which makes empty mean not arrived.
  ASSERT_TRUE(Await([&] { return !text.empty() && !bytes.empty() && !failed.empty(); }));
  EXPECT_EQ(text, "alpha");
  EXPECT_EQ(bytes, (Bytes{0, 1, 2}));
  EXPECT_EQ(timeoutSeen, 15000);
  EXPECT_EQ(failed, "HTTP/1.1 404 Not Found");
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "HTTP/1.1 404 Not Found"));
}

}  // namespace
