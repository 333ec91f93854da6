#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/loop/player_loop.h"
#include "net/socket/ipv6_support_midleware.h"
#include "net/socket/socket_conn.h"
#include "pump.h"
#include "support/tcp_peer.h"
#include "support/world.h"

namespace net_test {
namespace {

using engine::LogLevel;
using Quill::Net::ESocketState;
using Quill::Net::SocketConn;
using quill::test::TcpListener;
using namespace std::chrono_literals;

// Records the events in order; the connection is polled once per frame.
class Recorder : public Quill::Net::ISocketHandler {
 public:
  std::vector<std::string> events;
  void OnConnect() override { events.push_back("connect"); }
  void OnReconnect() override { events.push_back("reconnect"); }
  void OnDisconnect() override { events.push_back("disconnect"); }
  void OnRecv() override {}
  void OnSend() override {}
  void OnError() override {}
  void OnException(const engine::SocketException& se) override { events.push_back(std::string("exception ") + se.what()); }
};

class SocketConnTest : public quill::test::WorldTest {
 protected:
  SocketConn conn{"test"};
  Recorder handler;
  int hook = 0;

  void SetUp() override {
    WorldTest::SetUp();
    conn.RegHandler(&handler);
    hook = engine::PlayerLoop::AddHook(engine::PlayerLoop::Phase::Poll, [this] { conn.Update(); });
  }
  // The hook captures this, so it must go before the fixture does. The silent disconnect then ends
  // a live or pending connection while the registered handler still exists, because handler is
  // destroyed before conn.
  void TearDown() override {
    engine::PlayerLoop::RemoveHook(hook);
    conn.Disconnect(true);
    WorldTest::TearDown();
  }
  // Runs frames until at least as many events as expected have come in, then wants the whole list
  // equal, so a wrong or surplus event fails. An event that arrives after the count is reached
  // goes unseen; a test that needs silence must run more frames and compare again.
  bool EventsAre(std::vector<std::string> expected) {
    return PumpUntil([&] { return handler.events.size() >= expected.size(); }) && handler.events == expected;
  }
};

TEST_F(SocketConnTest, ConnectWhileConnectedDisconnectsFirstThenConnects) {
  TcpListener server;
  conn.Connect("127.0.0.1", server.port(), 5);
  // No frame has run since Connect, so the outcome of the open cannot have been reported yet.
  EXPECT_EQ(conn.State(), ESocketState::Connecting);
  ASSERT_TRUE(EventsAre({"connect"}));
  EXPECT_EQ(conn.State(), ESocketState::Connected);
  ASSERT_TRUE(conn.Sock() && conn.Sock()->Connected());
  auto first = server.Accept();
  ASSERT_TRUE(first);

  conn.Connect("127.0.0.1", server.port(), 5);
  EXPECT_TRUE(EventsAre({"connect", "disconnect", "connect"}));
  EXPECT_TRUE(first->SeesClose()) << "the first connection is closed";
  EXPECT_TRUE(server.Accept());
}

TEST_F(SocketConnTest, ARefusedOpenLogsAndDisconnectsAtTheNextPoll) {
  engine::LogCapture log;
  int port = quill::test::RefusedPort();
  conn.Connect("127.0.0.1", port, 5);
  ASSERT_TRUE(EventsAre({"disconnect"}));
  EXPECT_EQ(conn.State(), ESocketState::Disconnected);
  EXPECT_EQ(conn.Sock(), nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Error, "refused (127.0.0.1:" + std::to_string(port) + ")"));
}

// An open that hangs is closed once its time-out has passed on the frame clock, also when the
// open's own thread gave up earlier with "would block" (the second case: its wall-time limit
// of 0.3 s passes while the frame clock stays short of it).
TEST_F(SocketConnTest, AnOpenThatHangsIsClosedAfterItsTimeOut) {
  struct Case {
    float timeout;
    int frames;        // frames run before the time-out, together 0.98 of it
    int wallMsPerFrame;
  };
  // The frames are equal slices: 49 steps of 0.1 s make 4.9 s without sleeping, and 60 steps of
  // 0.0049 s make 0.294 s with at least 0.6 s of real sleep. The closing tick of 4% takes the
  // frame clock past the limit, to 5.1 s and 0.306 s.
  for (Case c : {Case{5, 49, 0}, Case{0.3f, 60, 10}}) {
    // Both cases share conn and handler, so the history has to start empty again.
    handler.events.clear();
    TcpListener server(0);
    // A listener with a full queue leaves the next open hanging, neither completed nor refused.
    ASSERT_TRUE(server.FillQueue());
    conn.Connect("127.0.0.1", server.port(), c.timeout);
    for (int i = 0; i < c.frames; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(c.wallMsPerFrame));
      engine::PlayerLoop::Tick(0.98 * c.timeout / c.frames);
    }
    EXPECT_EQ(conn.State(), ESocketState::Connecting) << c.timeout;
    EXPECT_TRUE(handler.events.empty()) << c.timeout;
    engine::PlayerLoop::Tick(0.04 * c.timeout);
    EXPECT_EQ(conn.State(), ESocketState::Disconnected) << c.timeout;
    EXPECT_TRUE(EventsAre({"disconnect"})) << c.timeout;
  }
}

TEST_F(SocketConnTest, AnAbandonedOpenTouchesNothingOfTheNewerConnection) {
  TcpListener hanging(0), good;
  ASSERT_TRUE(hanging.FillQueue());
  conn.Connect("127.0.0.1", hanging.port(), 5);
  engine::PlayerLoop::Tick(1.0 / 60);
  // Connecting again while the first open is pending abandons it, which accounts for a disconnect
  // ahead of the first connect.
  conn.Connect("127.0.0.1", good.port(), 5);
  ASSERT_TRUE(EventsAre({"disconnect", "connect"}));
  // Let the hanging listener take its queue: an open still alive would now complete.
  while (hanging.Accept(50ms)) {
  }
  // About 1.5 s of real time and one second of frame time give a late completion the chance to
  // show up as an additional event.
  for (int i = 0; i < 60; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    engine::PlayerLoop::Tick(1.0 / 60);
  }
  EXPECT_EQ(handler.events, (std::vector<std::string>{"disconnect", "connect"}));
  EXPECT_EQ(conn.State(), ESocketState::Connected);
  // With true the connection ends without an event, so the history gains a lone reconnect. The two
  // accepts below show that both Connect and Reconnect dialled the good listener.
  conn.Disconnect(true);
  conn.Reconnect();
  EXPECT_TRUE(EventsAre({"disconnect", "connect", "reconnect"}));
  EXPECT_TRUE(good.Accept());
  EXPECT_TRUE(good.Accept());
}

TEST_F(SocketConnTest, DisconnectWhileDisconnectedStillSchedulesTheEvent) {
  conn.Disconnect(false);
  EXPECT_TRUE(handler.events.empty()) << "events wait for the poll";
  engine::PlayerLoop::Tick(1.0 / 60);
  EXPECT_EQ(handler.events, std::vector<std::string>{"disconnect"});
  // A silent disconnect schedules nothing: the count is still one after another poll.
  conn.Disconnect(true);
  engine::PlayerLoop::Tick(1.0 / 60);
  EXPECT_EQ(handler.events.size(), 1u);
}

TEST_F(SocketConnTest, ReconnectDialsTheLastSuccessfulConnect) {
  try {
    conn.Reconnect();
    ADD_FAILURE() << "Reconnect without an address must raise";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "cannot reconnect, last EndPoint is null");
  }
  TcpListener a;
  conn.Connect("127.0.0.1", a.port(), 5);
  ASSERT_TRUE(EventsAre({"connect"}));
  conn.Reconnect();
  ASSERT_TRUE(EventsAre({"connect", "disconnect", "reconnect"}));
  // A failed Connect elsewhere and a second reopen still lead back to `a`.
  engine::LogCapture log;
  conn.Connect("127.0.0.1", quill::test::RefusedPort(), 5);
  // The first added disconnect ends the live connection to `a`, the second reports the refused
  // open.
  ASSERT_TRUE(EventsAre({"connect", "disconnect", "reconnect", "disconnect", "disconnect"}));
  conn.Reconnect();
  ASSERT_TRUE(EventsAre({"connect", "disconnect", "reconnect", "disconnect", "disconnect", "reconnect"}));
  EXPECT_EQ(conn.State(), ESocketState::Connected);
  // One connect and two reconnects reached `a`. The 200 ms wait ends the loop once its queue is
  // empty.
  int accepted = 0;
  while (a.Accept(200ms)) ++accepted;
  EXPECT_EQ(accepted, 3);
}

TEST(IPv6SupportMidleware, EveryHostIsDialledAsGivenOverIPv4) {
  using Quill::Net::IPv6SupportMidleware;
  EXPECT_EQ(IPv6SupportMidleware::GetIPv6("game.example", "9000"), "game.example&&ipv4");
  std::string address;
  // Starts as the other family, so the check below proves that the call overwrote it.
  engine::AddressFamily family = engine::AddressFamily::InterNetworkV6;
  IPv6SupportMidleware::GetIPType("10.1.2.3", "9000", address, family);
  EXPECT_EQ(address, "10.1.2.3");
  EXPECT_EQ(family, engine::AddressFamily::InterNetwork);
}

}  // namespace
}  // namespace net_test
