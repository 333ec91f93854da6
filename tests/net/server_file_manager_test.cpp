/*
 * Checks file upload and download against a local HTTP server that records its requests. Init sets
 * the upload address and then the download address, and must come before UploadFile or GetFile,
 * whose callbacks arrive while frames are pumped. The upload callback carries no result, so the
 * upload test looks at what the server received; the download callback hands over the finished web
 * request.
 */
#include "net/upload/server_file_manager.h"

#include <gtest/gtest.h>

#include "pump.h"
#include "support/http_server.h"
#include "support/world.h"

namespace net_test {
namespace {

using quill::test::HttpReply;
using quill::test::HttpRequest;

class ServerFileManagerTest : public quill::test::WorldTest {
 protected:
  quill::test::HttpServer server;
};

TEST_F(ServerFileManagerTest, TheUploadFormCarriesTimeTokenAndTheFile) {
  server.Handle("POST", "/up", [](const HttpRequest&) { return HttpReply::Text(200, "ok"); });
  ServerFileManager::Ins()->Init(server.url("/up"), server.url("/get"));
  // The second case takes the edges: a negative time and an empty token.
  const struct {
    std::string name;
    std::int32_t time;
    std::string token;
  } cases[] = {{"a_b_c_4_2", 1735000000, "t0k&=x"}, {"empty_token", -5, ""}};
  for (const auto& c : cases) {
    bool finished = false;
    ServerFileManager::Ins()->UploadFile(c.name, {0, 1, 2, 255}, c.time, c.token, [&] { finished = true; });
    ASSERT_TRUE(PumpUntil([&] { return finished; }, 600)) << c.name;
    // Part returns pointers, so the request is held in a local while they are in use.
    const HttpRequest sent = server.requests().back();
    ASSERT_EQ(sent.method, "POST");
    ASSERT_NE(sent.Part("time"), nullptr);
    EXPECT_EQ(sent.Part("time")->content, std::to_string(c.time));
    ASSERT_NE(sent.Part("token"), nullptr) << "an empty token is still sent";
    EXPECT_EQ(sent.Part("token")->content, c.token);
    const quill::test::HttpPart* file = sent.Part("uploadFile");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fileName, c.name);
    // The length is given because the content starts with a zero byte, at which a plain literal
    // would end.
    EXPECT_EQ(file->content, std::string("\x00\x01\x02\xff", 4));
  }
}

TEST_F(ServerFileManagerTest, TheCallbackFollowsAFailedUploadToo) {
  server.Handle("POST", "/up", [](const HttpRequest&) { return HttpReply::Text(500, "broken"); });
  ServerFileManager::Ins()->Init(server.url("/up"), "");
  bool finished = false;
  // The callback takes no argument, so a caller cannot tell this 500 from a success.
  ServerFileManager::Ins()->UploadFile("x", {1}, 0, "", [&] { finished = true; });
  EXPECT_TRUE(PumpUntil([&] { return finished; }, 600));
}

TEST_F(ServerFileManagerTest, TheDownloadNamesTheFileInTheQuery) {
  // The space and the & must be escaped in the query. Sent raw, the & would end the name at "voice
  // one" and the answer would be 404.
  server.Handle("GET", "/get", [](const HttpRequest& r) {
    return r.Param("name") == "voice one&2" ? HttpReply::Text(200, "RIFF....") : HttpReply::Text(404, "none");
  });
  // The second address already has a query, so the name must be joined with & and not with another
  // question mark.
  for (const std::string& getUrl : {server.url("/get"), server.url("/get?app=7")}) {
    ServerFileManager::Ins()->Init("", getUrl);
    // Sharing the request keeps it alive after the callback, so its result and text can be read
    // here.
    std::shared_ptr<engine::WebRequest> answer;
    ServerFileManager::Ins()->GetFile("voice one&2", [&](std::shared_ptr<engine::WebRequest> r) { answer = std::move(r); });
    ASSERT_TRUE(PumpUntil([&] { return answer != nullptr; }, 600));
    EXPECT_EQ(answer->result(), engine::WebResult::Success) << getUrl;
    EXPECT_EQ(answer->text(), "RIFF....");
  }
  EXPECT_EQ(server.requests().back().Param("app"), "7") << "an address with a query keeps it";
  std::shared_ptr<engine::WebRequest> missing;
  ServerFileManager::Ins()->GetFile("other", [&](std::shared_ptr<engine::WebRequest> r) { missing = std::move(r); });
  ASSERT_TRUE(PumpUntil([&] { return missing != nullptr; }, 600));
  // The server did answer, with 404, so this is a protocol error, and the callback still runs.
  EXPECT_EQ(missing->result(), engine::WebResult::ProtocolError);
}

}  // namespace
}  // namespace net_test
