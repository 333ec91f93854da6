// Transfers over time: progress of slow bodies, time-outs, abandoned requests, and a frame that
// never waits for the network.
#include <gtest/gtest.h>

#include <string>

#include "engine/web/web_request.h"
#include "support/http_server.h"
#include "web_test_poll.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using quill::test::HttpReply;
using quill::test::HttpRequest;
using quill::test::HttpServer;
using quill::test::Pace;
using test::PollUntil;
using test::PollUntilDone;

// Runs requests against an HttpServer that delays answers or sends bodies in timed pieces, and
// checks what a WebRequest reports during and after the transfer. The tests move transfers on by
// calling WebRequest::PollAll, directly or through PollUntil and PollUntilDone, which give up at a
// deadline. Abort and the release of the last reference are checked with no poll in between, so
// both must take effect at once. The in-flight count belongs to the class, not to one request, so
// it is compared with a value taken beforehand.
TEST(WebTransfer, ReceivedBytesGrowBetweenPollsWhileRunning) {
  HttpServer server;
  const std::string body(4000, 'z');
  server.ServeBody("/slow.ab", body, Pace{500, 40ms});
  auto request = WebRequest::Get(server.url("/slow.ab"));
  request->SendWebRequest();

  std::vector<std::uint64_t> seen;  // distinct counts seen while not done
  ASSERT_TRUE(PollUntil([&] {
    // Testing for done first keeps the finishing poll's count out of the list, which is why the
    // last value kept can be below 4000.
    if (request->isDone()) return true;
    if (seen.empty() || seen.back() != request->downloadedBytes())
      seen.push_back(request->downloadedBytes());
    return false;
  }));
  EXPECT_EQ(request->result(), WebResult::Success) << request->error();
  EXPECT_EQ(request->text(), body);
  EXPECT_EQ(request->expectedLength(), 4000);
  // Eight pieces 40 ms apart: most of them must have been seen on the way.
  ASSERT_GE(seen.size(), 4u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_GT(seen.back(), 0u);
  EXPECT_LT(seen.back(), 4000u);
}

TEST(WebTransfer, TimeOutEndsAStalledOrSlowTransfer) {
  HttpServer server;
  server.Handle("GET", "/silent", [](const HttpRequest&) {
    HttpReply reply = HttpReply::Text(200, "late");
    reply.answerDelay = 3000ms;
    return reply;
  });
  // Ten pieces 400 ms apart need about 3.6 s, yet no gap reaches the one-second limit: the
  // time-out has to cover the whole transfer, not the silence between pieces.
  server.ServeBody("/trickle", std::string(100, 't'), Pace{10, 400ms});

  for (const char* path : {"/silent", "/trickle"}) {
    auto request = WebRequest::Get(server.url(path));
    request->SetTimeout(1);
    EXPECT_EQ(request->timeout(), 1);
    const auto start = std::chrono::steady_clock::now();
    request->SendWebRequest();
    ASSERT_TRUE(PollUntilDone(*request, 4000ms)) << path;
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(request->result(), WebResult::ConnectionError) << path;
    EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
    EXPECT_GE(took, 900ms) << path;
    // Below both natural ends, 3 s for the silent answer and about 3.6 s for the trickle, so a
    // transfer that simply ran out would fail here.
    EXPECT_LT(took, 2500ms) << path;
  }
}

TEST(WebTransfer, AbortAndDropAbandonATransferInFlight) {
  HttpServer server;
  server.ServeBody("/long", std::string(1000, 'l'), Pace{10, 100ms});
  const std::size_t before = WebRequest::inFlightCount();

  auto aborted = WebRequest::Get(server.url("/long"));
  bool called = false;
  aborted->SendWebRequest([&] { called = true; });
  // Waits for the first bytes so that the abort hits a transfer under way; the remaining pieces
  // need most of a second.
  ASSERT_TRUE(PollUntil([&] { return aborted->downloadedBytes() > 0; }));
  EXPECT_EQ(WebRequest::inFlightCount(), before + 1);
  aborted->Abort();
  EXPECT_TRUE(aborted->isDone());
  EXPECT_EQ(aborted->result(), WebResult::ConnectionError);
  EXPECT_EQ(aborted->error(), "Request aborted");
  EXPECT_EQ(WebRequest::inFlightCount(), before);
  const std::uint64_t kept = aborted->downloadedBytes();

  auto dropped = WebRequest::Get(server.url("/long"));
  dropped->SendWebRequest([&] { called = true; });
  ASSERT_TRUE(PollUntil([&] { return dropped->downloadedBytes() > 0; }));
  // This was the test's only reference, so the count falls only if the in-flight bookkeeping does
  // not keep the request alive.
  dropped.reset();
  EXPECT_EQ(WebRequest::inFlightCount(), before);

  // About 100 ms of polling, the gap between two pieces, gives a late callback or stray bytes the
  // chance to show up.
  for (int i = 0; i < 20; ++i) {
    WebRequest::PollAll();
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_FALSE(called);
  EXPECT_EQ(aborted->downloadedBytes(), kept);
  // A finished request keeps its outcome.
  aborted->Abort();
  EXPECT_EQ(aborted->error(), "Request aborted");
}

TEST(WebTransfer, AbortBeforeSendingEndsTheRequestForGood) {
  HttpServer server;
  server.Handle("GET", "/never", [](const HttpRequest&) { return HttpReply::Text(200, ""); });
  auto request = WebRequest::Get(server.url("/never"));
  request->Abort();
  EXPECT_TRUE(request->isDone());
  request->SendWebRequest();
  for (int i = 0; i < 10; ++i) WebRequest::PollAll();
  EXPECT_EQ(request->error(), "Request aborted");
  EXPECT_EQ(server.requestCount("/never"), 0u);
}

TEST(WebTransfer, PollAllNeverWaitsForTheNetwork) {
  HttpServer server;
  server.Handle("GET", "/stall", [](const HttpRequest&) {
    HttpReply reply = HttpReply::Text(200, "x");
    reply.answerDelay = 2000ms;
    return reply;
  });
  server.ServeBody("/drip", std::string(200, 'd'), Pace{1, 10ms});
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (int i = 0; i < 4; ++i) {
    // Even indices drip and odd ones stall, which the checks on requests[0] and requests[1] rely
    // on.
    requests.push_back(WebRequest::Get(server.url(i % 2 ? "/stall" : "/drip")));
    requests.back()->SendWebRequest();
  }
  auto slowest = std::chrono::steady_clock::duration::zero();
  // 300 ms is well short of the 2000 ms stall, so requests[1] must still be waiting, yet leaves
  // time for about 30 of the drip's bytes.
  const auto end = std::chrono::steady_clock::now() + 300ms;
  while (std::chrono::steady_clock::now() < end) {
    const auto start = std::chrono::steady_clock::now();
    WebRequest::PollAll();
    // Only the poll is timed; the sleep below stays outside the measurement.
    slowest = std::max(slowest, std::chrono::steady_clock::now() - start);
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_LT(slowest, 50ms);
  EXPECT_FALSE(requests[1]->isDone());
  EXPECT_GT(requests[0]->downloadedBytes(), 0u);
}

}  // namespace
}  // namespace engine
