/*
 * Tests the message id that ProtoHelper puts before a body, and Network, the singleton through
 * which the game connects, sends, receives and posts over HTTP. The peers are real local sockets,
 * so results arrive while PumpUntil ticks frames, and the tests wait on values that callbacks or
 * the server change. The receive callback is registered before the first Connect and stays in
 * force after the second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/web/web_request.h"
#include "frames.h"
#include "net/network/network.h"
#include "net/network/proto_helper.h"
#include "net_settings.h"
#include "pump.h"
#include "support/http_server.h"
#include "support/tcp_peer.h"

namespace net_test {
namespace {

using quill::test::TcpListener;

TEST(ProtoHelper, TheMessageIdGoesInFrontAndComesBackOff) {
  struct Case {
    Bytes msg;
    std::uint32_t id;
    Bytes framed;
  };
  // The id is four big-endian bytes: 258 is 0x0102, so 00 00 01 02. Id 0 means no id, and the
  // message stays as it was.
  const Case cases[] = {
      {AsBytes("abc"), 258, AsBytes(std::string("\0\0\x01\x02", 4) + "abc")},
      {AsBytes("abc"), 0, AsBytes("abc")},
      {Bytes{}, 0xFFFFFFFFu, Bytes{0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) EXPECT_EQ(ProtoHelper::AppendMsgByID(c.msg, c.id), c.framed) << c.id;

  std::optional<Bytes> body;
  // Starts at a value no case expects, so a call that left it untouched would be noticed.
  std::uint32_t id = 7;
  ProtoHelper::GetMsgCtxAndID(AsBytes(std::string("\0\0\x01\x02\x41", 5)), body, id);
  EXPECT_EQ(id, 258u);
  EXPECT_EQ(body, AsBytes("A"));
  ProtoHelper::GetMsgCtxAndID(AsBytes(std::string("\0\0\x01\x02", 4)), body, id);
  EXPECT_EQ(id, 258u);
  EXPECT_EQ(body, Bytes{}) << "an id alone leaves an empty message";
  // Three bytes cannot hold an id: the id becomes 0 and the body none, which differs from the
  // empty body above.
  ProtoHelper::GetMsgCtxAndID(AsBytes("abc"), body, id);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(body, std::nullopt);
}

class NetworkTest : public NetTest {};

TEST_F(NetworkTest, ASecondConnectClosesTheFirstWithoutItsDisconnectCallback) {
  TcpListener a, b;
  int firstConnect = 0, firstDisconnect = 0, secondConnect = 0;
  std::vector<std::int32_t> commands;
  Network* net = Network::Ins();
  net->RegistOnRecievedMsg([&](std::int32_t cmd, std::optional<Bytes>) { commands.push_back(cmd); });
  net->Connect("127.0.0.1", a.port(), [&] { ++firstConnect; }, [&] { ++firstDisconnect; });
  ASSERT_TRUE(PumpUntil([&] { return firstConnect == 1; }));
  auto peerA = a.Accept();
  ASSERT_TRUE(peerA);
  net->Connect("127.0.0.1", b.port(), [&] { ++secondConnect; }, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return secondConnect == 1; }));
  EXPECT_TRUE(peerA->SeesClose());
  EXPECT_EQ(firstDisconnect, 0);
  EXPECT_EQ(firstConnect, 1);
  EXPECT_EQ(net->Rpc()->Port(), b.port()) << "the same client, now on b";

  auto peerB = b.Accept();
  ASSERT_TRUE(peerB);
  ASSERT_TRUE(peerB->Send(WireFrame(44, "x")));
  ASSERT_TRUE(PumpUntil([&] { return !commands.empty(); }));
  EXPECT_EQ(commands[0], 44);
  // The disconnect callback given first is kept by the second Connect.
  net->ShutDown(false);
  // The count is read after one more frame, in which a queued disconnect event can run.
  engine::PlayerLoop::Tick(1.0 / 60);
  EXPECT_EQ(firstDisconnect, 1);
}

TEST_F(NetworkTest, SendAndShutDownBeforeTheFirstConnectTouchNothing) {
  engine::LogCapture log;
  Network::Ins()->SendMsg(5, AsBytes("early"));
  Network::Ins()->ShutDown(false);
  // The client does not exist until the first Connect, so both calls above must cope without it.
  EXPECT_EQ(Network::Ins()->Rpc(), nullptr);
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "the message of command 5 is dropped"));
}

TEST_F(NetworkTest, SendPostSendsTheBodyWithItsHeadersAndNothingWhenEmpty) {
  quill::test::HttpServer http;
  http.Handle("POST", "/bi", [](const quill::test::HttpRequest&) { return quill::test::HttpReply::Text(200, "ok"); });
  Network* net = Network::Ins();
  // This call has no body and the next no address; neither may reach the server. The third is the
  // one request expected.
  net->SendPost(http.url("/bi"), "", {{"X-Game", "quill"}});
  net->SendPost("", "data", {});
  net->SendPost(http.url("/bi"), "点击=1", {{"X-Game", "quill"}});
  ASSERT_TRUE(PumpUntil([&] { return http.requestCount("/bi") == 1; }, 300));
  // The condition never holds, so ten more frames pass, time for a wrongly sent request to show
  // up.
  PumpUntil([] { return false; }, 10);
  auto requests = http.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].body, "点击=1");
  EXPECT_EQ(requests[0].Header("X-Game"), "quill");
}

}  // namespace
}  // namespace net_test
