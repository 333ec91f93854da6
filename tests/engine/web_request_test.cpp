// Requests against a loopback server: what arrives there, and what comes back.
#include "engine/web/web_request.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/log/log.h"
#include "support/http_server.h"
#include "web_test_poll.h"

namespace engine {
namespace {

using quill::test::HttpReply;
using quill::test::HttpRequest;
using quill::test::HttpServer;
using test::PollUntilDone;

// Every test gets its own loopback server, so recorded requests and handlers do not carry over
// from one test to the next.
class WebRequestTest : public ::testing::Test {
 protected:
  // The one request the server received on `path`.
  HttpRequest Arrived(std::string_view path) {
    for (const HttpRequest& r : server.requests())
      if (r.path == path) return r;
    // Records a failure but returns an empty request, so the caller's remaining checks still run
    // and report.
    ADD_FAILURE() << "no request on " << path;
    return {};
  }

  HttpServer server;
};

TEST_F(WebRequestTest, GetReturnsBodyStatusAndHeaders) {
  server.Handle("GET", "/hello", [](const HttpRequest&) {
    HttpReply reply = HttpReply::Text(200, "hello there");
    // The name sent twice and the padded value feed the joining and trimming checks below.
    reply.headers = {{"X-Tag", "one"}, {"X-Tag", "two"}, {"X-Single", "  spaced  "}};
    return reply;
  });
  auto request = WebRequest::Get(server.url("/hello?version=1.0.0.2"));
  request->SetRequestHeader("X-Client", "quill");
  request->SendWebRequest();
  // Sending does not wait for the answer; completion shows up through polling.
  EXPECT_FALSE(request->isDone());
  ASSERT_TRUE(PollUntilDone(*request));

  EXPECT_EQ(request->result(), WebResult::Success);
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(request->text(), "hello there");
  EXPECT_EQ(request->downloadedBytes(), 11u);
  EXPECT_EQ(request->expectedLength(), 11);
  EXPECT_EQ(request->GetResponseHeader("content-type"), "text/plain");
  // Lookup ignores case and joins repeated headers with a comma and a space, in the order they
  // came.
  EXPECT_EQ(request->GetResponseHeader("x-tag"), "one, two");
  EXPECT_EQ(request->GetResponseHeader("X-Single"), "spaced");
  EXPECT_EQ(request->GetResponseHeader("X-Absent"), "");
  int tags = 0;
  // Unlike the lookup, the list keeps repeated headers apart, so both lines must be found. Either
  // spelling of the name is accepted.
  for (const auto& [name, value] : request->GetResponseHeaders()) tags += name == "X-Tag" || name == "x-tag";
  EXPECT_EQ(tags, 2) << "every header line is kept in the list";

  const HttpRequest arrived = Arrived("/hello");
  EXPECT_EQ(arrived.method, "GET");
  EXPECT_EQ(arrived.Param("version"), "1.0.0.2");
  EXPECT_EQ(arrived.Header("X-Client"), "quill");
  // Bodies must arrive as the server sent them, so nothing asks for a content coding.
  EXPECT_FALSE(arrived.HasHeader("Accept-Encoding"));
}

TEST_F(WebRequestTest, PostSendsRawBodyWithItsHeaders) {
  server.Handle("POST", "/raw", [](const HttpRequest&) { return HttpReply::Text(200, "ok"); });
  // Eleven bytes with a zero, a high byte and a line end among them; the explicit length keeps the
  // zero from cutting the body short.
  const std::string body("\x01\x00\xff\r\nbinary", 11);

  auto typed =
      WebRequest::Post(server.url("/raw"), std::vector<std::uint8_t>(body.begin(), body.end()),
                       "application/octet-stream");
  // The voice upload replaces the form's type like this.
  typed->SetRequestHeader("content-type", "audio/pcm;rate=16000");
  typed->SendWebRequest();
  ASSERT_TRUE(PollUntilDone(*typed));
  ASSERT_EQ(typed->result(), WebResult::Success) << typed->error();
  HttpRequest arrived = Arrived("/raw");
  EXPECT_EQ(arrived.method, "POST");
  EXPECT_EQ(arrived.body, body);
  EXPECT_EQ(arrived.Header("Content-Type"), "audio/pcm;rate=16000");
  EXPECT_EQ(arrived.Header("Content-Length"), "11");
  // Without this header the body is not held back until the server says to go on.
  EXPECT_FALSE(arrived.HasHeader("Expect"));
  // The second value replaced the first although the names differ in case, so the type is sent
  // once. The spelling used last is the one that stays.
  ASSERT_EQ(typed->requestHeaders().size(), 1u);
  EXPECT_EQ(typed->requestHeaders()[0].first, "content-type");

  server.Handle("POST", "/untyped", [](const HttpRequest&) { return HttpReply::Text(200, ""); });
  // An empty type means that no Content-Type header is sent, not an empty one. The empty body is
  // still announced with a length of 0.
  auto untyped = WebRequest::Post(server.url("/untyped"), std::string_view(""), "");
  untyped->SendWebRequest();
  ASSERT_TRUE(PollUntilDone(*untyped));
  EXPECT_EQ(untyped->result(), WebResult::Success) << untyped->error();
  arrived = Arrived("/untyped");
  EXPECT_FALSE(arrived.HasHeader("Content-Type"));
  EXPECT_EQ(arrived.Header("Content-Length"), "0");
  EXPECT_EQ(untyped->downloadedBytes(), 0u);
}

TEST_F(WebRequestTest, UrlEncodedFormFieldsArriveDecoded) {
  server.Handle("POST", "/form", [](const HttpRequest&) { return HttpReply::Text(200, "ok"); });
  // The values hold the form's own separators, a space, a percent sign and letters outside ASCII,
  // and one is empty.
  const FormFields fields = {
      {"tex", "a&b=c d"}, {"per", "0"}, {"名字", "语音 100%"}, {"empty", ""}};
  auto request = WebRequest::PostForm(server.url("/form"), fields);
  request->SendWebRequest();
  ASSERT_TRUE(PollUntilDone(*request));
  ASSERT_EQ(request->result(), WebResult::Success) << request->error();

  const HttpRequest arrived = Arrived("/form");
  EXPECT_EQ(arrived.Header("Content-Type"), "application/x-www-form-urlencoded");
  // Comparing the whole list checks the order of the fields as well as their decoded text.
  EXPECT_EQ(arrived.params,
            (std::vector<std::pair<std::string, std::string>>(fields.begin(), fields.end())));
}

TEST_F(WebRequestTest, MultipartFormCarriesTextAndFileParts) {
  server.Handle("POST", "/upload",
                [](const HttpRequest&) { return HttpReply::Text(200, "stored"); });
  // The content holds zero bytes and a line end followed by two dashes, which is how a delimiter
  // begins. It must still arrive as one part, because the boundary text itself does not follow.
  const std::string wav("RIFF\0\0\0\0WAVE\r\n--\r\n\xff", 19);
  auto request = WebRequest::PostMultipart(
      server.url("/upload"),
      {MultipartPart::Text("time", "3"), MultipartPart::Text("token", ""),
       MultipartPart::File("uploadFile", std::vector<std::uint8_t>(wav.begin(), wav.end()),
                           "a_b_c_4_3", "audio/wav")});
  request->SendWebRequest();
  ASSERT_TRUE(PollUntilDone(*request));
  ASSERT_EQ(request->result(), WebResult::Success) << request->error();
  EXPECT_EQ(request->text(), "stored");

  const HttpRequest arrived = Arrived("/upload");
  // The boundary differs from form to form, so just the text before it can be compared.
  EXPECT_EQ(arrived.Header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
  ASSERT_EQ(arrived.parts.size(), 3u);
  ASSERT_NE(arrived.Part("time"), nullptr);
  EXPECT_EQ(arrived.Part("time")->content, "3");
  ASSERT_NE(arrived.Part("token"), nullptr);
  // A text part with empty content is still sent, not left out.
  EXPECT_EQ(arrived.Part("token")->content, "");
  const quill::test::HttpPart* file = arrived.Part("uploadFile");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->fileName, "a_b_c_4_3");
  EXPECT_EQ(file->contentType, "audio/wav");
  EXPECT_EQ(file->content, wav);
}

TEST_F(WebRequestTest, HttpErrorsReportTheStatusLineAndKeepTheBody) {
  struct Case {
    int status;
    const char* statusLine;
  };
  for (const Case c :
       {Case{404, "HTTP/1.1 404 Not Found"}, Case{416, "HTTP/1.1 416 Range Not Satisfiable"},
        Case{500, "HTTP/1.1 500 Internal Server Error"}}) {
    const std::string path = "/status" + std::to_string(c.status);
    // The case is captured by value because the handler stays registered after this pass of the
    // loop has ended.
    server.Handle("GET", path, [c](const HttpRequest&) {
      HttpReply reply = HttpReply::Text(c.status, "{\"err_no\":" + std::to_string(c.status) + "}");
      reply.headers = {{"X-Reason", "because"}};
      return reply;
    });
    auto request = WebRequest::Get(server.url(path));
    request->SendWebRequest();
    ASSERT_TRUE(PollUntilDone(*request)) << c.status;
    // A status of 400 or more is a failed request, but the transfer itself worked, so the code,
    // body and headers stay readable beside the error. This lets a caller parse an error document
    // that a service sends along.
    EXPECT_EQ(request->result(), WebResult::ProtocolError) << c.status;
    EXPECT_EQ(request->error(), c.statusLine);
    EXPECT_EQ(request->responseCode(), c.status);
    EXPECT_EQ(request->text(), "{\"err_no\":" + std::to_string(c.status) + "}");
    EXPECT_EQ(request->GetResponseHeader("X-Reason"), "because");
  }
}

TEST_F(WebRequestTest, RedirectsAreFollowedAndOnlyTheLastAnswerIsKept) {
  // The first answer has a body and a header of its own, so that anything left over from it would
  // be noticed.
  server.Handle("GET", "/old", [this](const HttpRequest&) {
    HttpReply reply = HttpReply::Text(302, "moved");
    reply.headers = {{"Location", server.url("/new")}, {"X-Hop", "first"}};
    return reply;
  });
  server.Handle("GET", "/new", [](const HttpRequest&) { return HttpReply::Text(200, "arrived"); });
  auto request = WebRequest::Get(server.url("/old"));
  request->SendWebRequest();
  ASSERT_TRUE(PollUntilDone(*request));
  EXPECT_EQ(request->result(), WebResult::Success) << request->error();
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(request->text(), "arrived");
  EXPECT_EQ(request->GetResponseHeader("X-Hop"), "");
  // Seven bytes are the length of "arrived"; the five of "moved" are not added.
  EXPECT_EQ(request->downloadedBytes(), 7u);
}

TEST_F(WebRequestTest, RedirectToALocalFileIsRefused) {
  server.Handle("GET", "/sneaky", [](const HttpRequest&) {
    HttpReply reply = HttpReply::Text(302, "");
    reply.headers = {{"Location", "file:///etc/passwd"}};
    return reply;
  });
  auto request = WebRequest::Get(server.url("/sneaky"));
  request->SendWebRequest();
  ASSERT_TRUE(PollUntilDone(*request));
  // The refusal counts as a connection error, although the server did answer with a status. The
  // empty data shows that nothing was read from the file.
  EXPECT_EQ(request->result(), WebResult::ConnectionError);
  EXPECT_NE(request->error(), "");
  EXPECT_TRUE(request->data().empty());
}

TEST_F(WebRequestTest, CompletionCallbackRunsOnceFromALaterPoll) {
  server.Handle("GET", "/cb", [](const HttpRequest&) { return HttpReply::Text(200, "x"); });
  // Starting a server and stopping it gives a URL on a port where nobody listens any more, so the
  // connection is refused.
  HttpServer closed;
  const std::string refusedUrl = closed.url("/cb");
  closed.Stop();

  int okCalls = 0;
  int failCalls = 0;
  auto ok = WebRequest::Get(server.url("/cb"));
  auto refused = WebRequest::Get(refusedUrl);
  // This scheme is not supported, so the request fails without reaching a server. It still has to
  // report through the callback like the others.
  auto unsupported = WebRequest::Get("gopher://127.0.0.1/x");
  ok->SendWebRequest([&] { ++okCalls; });
  refused->SendWebRequest([&] { ++failCalls; });
  unsupported->SendWebRequest([&] { ++failCalls; });
  // Even a request that can fail at once must wait for a poll, so a caller can finish its own
  // set-up after sending without being re-entered.
  EXPECT_EQ(okCalls + failCalls, 0);  // never from inside the call

  ASSERT_TRUE(
      test::PollUntil([&] { return ok->isDone() && refused->isDone() && unsupported->isDone(); }));
  // One more poll after all three are done would expose a callback that runs twice.
  WebRequest::PollAll();
  EXPECT_EQ(okCalls, 1);
  EXPECT_EQ(failCalls, 2);
  EXPECT_EQ(refused->result(), WebResult::ConnectionError);
  EXPECT_NE(refused->error(), "");
  EXPECT_EQ(unsupported->result(), WebResult::ConnectionError);
  EXPECT_NE(unsupported->error(), "");
  // Finished requests must leave the in-flight set, whether they succeeded or failed.
  EXPECT_EQ(WebRequest::inFlightCount(), 0u);
}

TEST_F(WebRequestTest, CallbacksMayStartAndDropRequests) {
  server.Handle("GET", "/a", [](const HttpRequest&) { return HttpReply::Text(200, "a"); });
  server.Handle("GET", "/b", [](const HttpRequest&) { return HttpReply::Text(200, "b"); });
  // Declared before the callback that fills it; it stays null until the first request completes.
  std::shared_ptr<WebRequest> second;
  auto first = WebRequest::Get(server.url("/a"));
  // The callback holds its own request and lets go of it, then chains the next one.
  first->SendWebRequest([&, self = first] {
    EXPECT_EQ(self->text(), "a");
    // The copy in self keeps the request alive here, so dropping the outer pointer cannot destroy
    // it while its callback is running.
    first.reset();
    // Starts a request from within a callback, so polling has to cope with its set of requests
    // growing while it calls out.
    second = WebRequest::Get(server.url("/b"));
    second->SendWebRequest();
  });
  // The null check comes first because second is empty until the first callback has run.
  ASSERT_TRUE(test::PollUntil([&] { return second && second->isDone(); }));
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second->text(), "b");
}

TEST_F(WebRequestTest, BadSetUpIsRefusedWithALoggedError) {
  server.Handle("GET", "/setup", [](const HttpRequest&) { return HttpReply::Text(200, "ok"); });
  LogCapture log;
  auto request = WebRequest::Get(server.url("/setup"));
  // Five calls are refused in all: a name with a space, a value with a line break, the two headers
  // that describe the body's framing, and a negative timeout. Each logs one error and leaves the
  // request as it was, with no headers and a timeout of 0, so it can still be sent.
  request->SetRequestHeader("Bad Name", "x");
  request->SetRequestHeader("X-Inject", "a\r\nX-Evil: 1");
  request->SetRequestHeader("Content-Length", "5");
  request->SetRequestHeader("transfer-encoding", "chunked");
  request->SetTimeout(-1);
  EXPECT_TRUE(request->requestHeaders().empty());
  EXPECT_EQ(request->timeout(), 0);
  EXPECT_EQ(log.Count(LogLevel::Error, "WebRequest:"), 5u);

  // From here on the set-up is closed: the late header, the late timeout and the second send are
  // refused, which makes the three errors counted below.
  request->SendWebRequest();
  request->SetRequestHeader("X-Late", "1");
  request->SetTimeout(5);
  request->SendWebRequest();
  EXPECT_EQ(log.Count(LogLevel::Error, "was already sent or aborted"), 3u);
  // The refused calls must not disturb the transfer already under way.
  ASSERT_TRUE(PollUntilDone(*request));
  EXPECT_EQ(request->result(), WebResult::Success);
  const HttpRequest arrived = Arrived("/setup");
  EXPECT_FALSE(arrived.HasHeader("X-Evil"));
  EXPECT_FALSE(arrived.HasHeader("X-Late"));
  // A single arrival shows that the second send did not reach the server.
  EXPECT_EQ(server.requestCount("/setup"), 1u);
}

}  // namespace
}  // namespace engine
