/*
 * Drives SimpleRPC against a TCP peer whose side the test plays by hand. A hook calls the client's
 * Update in the Poll phase of each tick, so frames must be ticked for queued messages to leave and
 * for incoming ones to reach the callback, which stores them in received. A typical test calls
 * Open, acts on one side, pumps and checks the other. Buffer size, time-out and key are static, so
 * the fixture puts them back around the tests.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/loop/player_loop.h"
#include "engine/loop/time.h"
#include "frames.h"
#include "net/rpc/simple_rpc.h"
#include "net_settings.h"
#include "pump.h"
#include "support/tcp_peer.h"

namespace net_test {
namespace {

using engine::LogLevel;
using Quill::Net::EncryptHelper;
using Quill::Net::Simple::SimpleRPC;
using quill::test::TcpListener;
using quill::test::TcpPeer;
using namespace std::chrono_literals;

// One call of the receive callback; the frame number shows whether two messages came in the same
// tick.
struct Delivered {
  std::int32_t cmd;
  std::optional<std::string> body;
  int frame;
};

class SimpleRPCTest : public NetTest {
 protected:
  TcpListener server;
  std::unique_ptr<SimpleRPC> rpc;
  std::unique_ptr<TcpPeer> peer;
  std::vector<Delivered> received;
  int connects = 0, disconnects = 0;
  int hook = 0;

  void SetUp() override {
    NetTest::SetUp();
    // Set before the client is made; the test that changes the buffer size makes its client anew
    // for the same reason.
    SimpleRPC::SetBufferSize(65536);
    SimpleRPC::SetTimeOut(30);
    MakeClient();
    // The hook looks rpc up at each call, so MakeClient can replace the client without a new hook.
    hook = engine::PlayerLoop::AddHook(engine::PlayerLoop::Phase::Poll, [this] { rpc->Update(); });
  }
  void TearDown() override {
    // The hook goes first, so that no tick can update a client that is being closed.
    engine::PlayerLoop::RemoveHook(hook);
    rpc->Disconnect(true);
    SimpleRPC::SetBufferSize(65536);
    SimpleRPC::SetTimeOut(30);
    NetTest::TearDown();
  }
  void MakeClient() {
    // The assignment destroys an earlier client along with its callbacks, so the receive callback
    // is set again below.
    rpc = std::make_unique<SimpleRPC>("network");
    rpc->Init("");
    rpc->OnRecievedMsg = [this](std::int32_t cmd, std::optional<Bytes> body) {
      received.push_back({cmd, body ? std::optional<std::string>(AsText(*body)) : std::nullopt, engine::Time::frameCount()});
    };
  }
  // Connects to the test's server and takes the server's side.
  void Open() {
    rpc->TryConnectCall("127.0.0.1", server.port(), [this] { ++connects; }, [this] { ++disconnects; });
    // The kernel completes the handshake from the listener's queue, so the client can be connected
    // before Accept is called.
    ASSERT_TRUE(PumpUntil([&] { return connects == 1; }));
    peer = server.Accept();
    ASSERT_TRUE(peer);
  }
  bool Receives(std::size_t count) {
    return PumpUntil([&] { return received.size() >= count; });
  }
};

TEST_F(SimpleRPCTest, TwoFramesInOneReadAreDeliveredInOrderInOneFrame) {
  Open();
  ASSERT_TRUE(peer->Send(WireFrame(1001, "first") + WireFrame(1002, "")));
  ASSERT_TRUE(Receives(2));
  EXPECT_EQ(received[0].cmd, 1001);
  EXPECT_EQ(received[0].body, "first");
  EXPECT_EQ(received[1].cmd, 1002);
  EXPECT_EQ(received[1].body, std::nullopt) << "a frame of 20 bytes has no body";
  // Equal frame numbers show that one Update goes on until the complete frames it has read are
  // used up.
  EXPECT_EQ(received[0].frame, received[1].frame);
}

TEST_F(SimpleRPCTest, AFrameOverThreeReadsArrivesWithItsLastByte) {
  Open();
  const std::string frame = WireFrame(7, std::string(300, 'x'));
  // The whole frame is 320 bytes. The first cut, at 11, falls inside the 20-byte header and the
  // second, at 111, inside the body. The ten ticks after each piece let the client read it
  // separately.
  for (auto [from, size] : {std::pair<std::size_t, std::size_t>{0, 11}, {11, 100}}) {
    ASSERT_TRUE(peer->Send(frame.substr(from, size)));
    PumpUntil([] { return false; }, 10);
    EXPECT_TRUE(received.empty()) << "after " << from + size << " bytes";
  }
  ASSERT_TRUE(peer->Send(frame.substr(111)));
  ASSERT_TRUE(Receives(1));
  EXPECT_EQ(received[0].body, std::string(300, 'x'));
}

TEST_F(SimpleRPCTest, ACompressedFrameIsDeliveredInflatedWithItsPlainCommand) {
  Open();
  const std::string text(2000, 'z');
  // Adding 100000000 to the command marks a compressed body, so 100000101 arrives as 101. The mark
  // is taken off only when there is a body.
  ASSERT_TRUE(peer->Send(WireFrame(100000101, Compress(text)) + WireFrame(100000102, "")));
  ASSERT_TRUE(Receives(2));
  EXPECT_EQ(received[0].cmd, 101);
  EXPECT_EQ(received[0].body, text);
  EXPECT_EQ(received[1].cmd, 100000102) << "without a body the command stands as it is";
}

TEST_F(SimpleRPCTest, ABodyThatDoesNotInflateIsDroppedWithAnErrorAndTheNextFrameArrives) {
  // Not a zlib stream at all, and a small stream that would inflate to 64 MB.
  const std::string bomb = Compress(std::string(std::size_t{64} << 20, '\0'));
  // Header and stream together must fit the receive buffer of 65536 bytes; otherwise the frame
  // would be refused for its length and never be inflated.
  ASSERT_LT(bomb.size(), 65536u - 20u);
  Open();
  engine::LogCapture log;
  ASSERT_TRUE(peer->Send(WireFrame(100000005, "not zlib") + WireFrame(100000007, bomb) + WireFrame(6, "ok")));
  ASSERT_TRUE(Receives(1));
  EXPECT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].cmd, 6);
  EXPECT_TRUE(log.Has(LogLevel::Error, "the compressed body of command 5 does not inflate"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "the compressed body of command 7 does not inflate (the zlib stream inflates to more than"));
  // The lengths of the bad frames were right, so the next frame could still be found and there is
  // no need to close.
  EXPECT_TRUE(rpc->IsConnected());
}

TEST_F(SimpleRPCTest, ImpossibleLengthsCloseTheConnectionWithAnError) {
  struct Case {
    std::int32_t length;
    const char* error;
  };
  // 70000 is over the buffer size of 65536, -5 shows that the field is read as signed, and 12 is
  // less than the header alone. After such a length the start of the next frame is unknown, so the
  // connection cannot go on.
  for (Case c : {Case{70000, "too huge package on receive, msgSize=70000"}, Case{-5, "too huge package on receive, msgSize=-5"},
                 Case{12, "too small package on receive, msgSize=12"}}) {
    received.clear();
    // The same client serves the three rounds, and Open waits for connects to be exactly 1.
    connects = disconnects = 0;
    Open();
    engine::LogCapture log;
    ASSERT_TRUE(peer->Send(WireFrame(3, "good") + WireFrame(4, "bad", c.length)));
    ASSERT_TRUE(PumpUntil([&] { return disconnects == 1; })) << c.length;
    EXPECT_TRUE(log.Has(LogLevel::Error, c.error)) << c.length;
    ASSERT_EQ(received.size(), 1u) << "frames before the bad one are kept";
    EXPECT_EQ(received[0].cmd, 3);
    EXPECT_TRUE(peer->SeesClose());
    EXPECT_FALSE(rpc->IsConnected());
  }
}

TEST_F(SimpleRPCTest, TheServerClosingItsSideClosesTheConnection) {
  Open();
  engine::LogCapture log;
  peer->Close();
  ASSERT_TRUE(PumpUntil([&] { return disconnects == 1; }));
  EXPECT_TRUE(log.Has(LogLevel::Warning, "the server closed the connection"));
  EXPECT_EQ(rpc->State(), Quill::Net::ESocketState::Disconnected);
}

TEST_F(SimpleRPCTest, SendingBeforeConnectingDropsTheMessageAndReportsADisconnect) {
  rpc->SetConnectAction(nullptr, [this] { ++disconnects; });
  rpc->Send(1, AsBytes("lost"));
  // The callback does not run inside Send but in the next tick, so a caller is not re-entered
  // while it is still sending.
  EXPECT_EQ(disconnects, 0);
  engine::PlayerLoop::Tick(1.0 / 60);
  EXPECT_EQ(disconnects, 1);
}

TEST_F(SimpleRPCTest, TryConnectCallKeepsTheEarlierDisconnectCallback) {
  int first = 0, second = 0;
  rpc->SetConnectAction([&] { ++first; }, [&] { ++disconnects; });
  // The new connect callback replaces the first, while the null disconnect callback leaves the
  // earlier one in place.
  rpc->TryConnectCall("127.0.0.1", server.port(), [&] { ++second; }, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return second == 1; }));
  EXPECT_EQ(first, 0);
  rpc->Disconnect(false);
  engine::PlayerLoop::Tick(1.0 / 60);
  EXPECT_EQ(disconnects, 1);
  // A second TryConnectCall closes the open connection without an event.
  rpc->TryConnectCall("127.0.0.1", server.port(), nullptr, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return second == 2; }));
  rpc->TryConnectCall("127.0.0.1", server.port(), nullptr, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return second == 3; }));
  EXPECT_EQ(disconnects, 1);
}

TEST_F(SimpleRPCTest, AFailingCallbackIsLoggedAndDeliveryGoesOn) {
  Open();
  rpc->OnRecievedMsg = [this](std::int32_t cmd, std::optional<Bytes>) {
    // Stored before the throw, so that the failing message counts towards the two awaited.
    received.push_back({cmd, std::nullopt, 0});
    if (cmd == 1) throw std::runtime_error("the script failed on 1");
  };
  engine::LogCapture log;
  ASSERT_TRUE(peer->Send(WireFrame(1, "a") + WireFrame(2, "b")));
  ASSERT_TRUE(Receives(2));
  EXPECT_EQ(received[1].cmd, 2);
  EXPECT_TRUE(log.Has(LogLevel::Error, "the script failed on 1"));
}

TEST_F(SimpleRPCTest, QueuedFramesAreBatchedIntoTheSendBufferInOrder) {
  // The new size must be in force before the client is made and opened.
  SimpleRPC::SetBufferSize(100);
  MakeClient();
  Open();
  engine::LogCapture log;
  rpc->Send(1, AsBytes(std::string(30, 'a')));
  rpc->Send(2, AsBytes(std::string(81, 'x')));  // 101 bytes: can never fit
  rpc->Send(3, AsBytes(std::string(30, 'b')));
  rpc->Send(4, AsBytes(std::string(30, 'c')));
  // The oversized packet is refused in Send itself, before a tick has run.
  EXPECT_TRUE(log.Has(LogLevel::Error, "a packet of 101 bytes does not fit the send buffer of 100"));
  engine::PlayerLoop::Tick(1.0 / 60);
  // Frames of 50 bytes: messages 1 and 3 fill the 100 exactly, and 4 must wait for the next tick.
  // Asking for 150 bytes would show it if it had left early.
  EXPECT_EQ(peer->Receive(150, 300ms), WireFrame(1, std::string(30, 'a')) + WireFrame(3, std::string(30, 'b')));
  engine::PlayerLoop::Tick(1.0 / 60);
  EXPECT_EQ(peer->Receive(50), WireFrame(4, std::string(30, 'c')));
}

TEST_F(SimpleRPCTest, BodiesAreCodedBothWaysOnceAKeyIsSet) {
  Open();
  rpc->Send(9, AsBytes("plain"));
  engine::PlayerLoop::Tick(1.0 / 60);
  EXPECT_EQ(peer->Receive(25), WireFrame(9, "plain")) << "no key: bodies travel unchanged";

  EncryptHelper::SetKey(2024);
  const auto& k = EncryptHelper::encode_key_bytes;
  std::string coded = "message";
  // Only whole blocks of four are coded, so of "message" the "mess" changes and "age" stays plain.
  // The header is never coded.
  for (int i = 0; i < 4; ++i) coded[i] = static_cast<char>(coded[i] ^ k[i]);
  rpc->Send(9, AsBytes("message"));
  engine::PlayerLoop::Tick(1.0 / 60);
  EXPECT_EQ(peer->Receive(27), WireFrame(9, coded));
  ASSERT_TRUE(peer->Send(WireFrame(10, coded)));
  ASSERT_TRUE(Receives(1));
  EXPECT_EQ(received[0].body, "message");
}

TEST_F(SimpleRPCTest, AReopenDoesNotRepeatTheLastSentMessage) {
  Open();
  rpc->Send(5, AsBytes("once"));
  engine::PlayerLoop::Tick(1.0 / 60);
  EXPECT_EQ(peer->Receive(24), WireFrame(5, "once"));
  int reconnects = 0;
  rpc->OnReconnectEvent = [&] { ++reconnects; };
  rpc->Reconnect(true);
  ASSERT_TRUE(PumpUntil([&] { return reconnects == 1; }));
  // The reopened connection is a new socket on the server's side and has to be accepted
  // separately.
  auto again = server.Accept();
  ASSERT_TRUE(again);
  PumpUntil([] { return false; }, 5);
  // Asks for a single byte, so even the start of a repeated message would fail the test.
  EXPECT_EQ(again->Receive(1, 100ms), "");
}

TEST_F(SimpleRPCTest, HeartbeatsStartWithTheKeyAndSilenceCloses) {
  Open();
  rpc->IsHeartBeatOpen = true;
  // Fourteen ticks of 0.5 are seven seconds of game time, longer than the five-second heartbeat
  // interval, yet pass at once in real time.
  for (int i = 0; i < 14; ++i) engine::PlayerLoop::Tick(0.5);
  EXPECT_EQ(peer->Receive(20, 50ms), "") << "no key seed yet: the gate is shut";

  // A frame queued in one frame is on the wire in the next one's poll.
  EncryptHelper::SetKey(77);
  engine::PlayerLoop::Tick(0.5);
  engine::PlayerLoop::Tick(0.5);
  EXPECT_EQ(peer->Receive(20), WireFrame(0, "")) << "the first heartbeat goes at once";
  // Called by hand in place of the server's answer. The delay is measured in game time, and one
  // tick of 0.5 has passed since the heartbeat was queued.
  rpc->HeartBeatCallBack();
  EXPECT_NEAR(rpc->DelayTime(), 0.5, 1e-6);
  // Eleven ticks are 5.5 seconds: the interval of five and one more tick to put the frame on the
  // wire.
  for (int i = 0; i < 11; ++i) engine::PlayerLoop::Tick(0.5);
  EXPECT_EQ(peer->Receive(20), WireFrame(0, "")) << "another after five seconds";

  // Answered every five seconds, the connection lives past the time-out.
  for (int round = 0; round < 8; ++round) {
    for (int i = 0; i < 10; ++i) engine::PlayerLoop::Tick(0.5);
    rpc->HeartBeatCallBack();
  }
  EXPECT_TRUE(rpc->IsConnected());
  EXPECT_EQ(disconnects, 0);
  // Unanswered for more than thirty seconds, it is closed.
  for (int i = 0; i < 58 && rpc->IsConnected(); ++i) engine::PlayerLoop::Tick(0.5);
  EXPECT_TRUE(rpc->IsConnected()) << "29 seconds of silence are allowed";
  for (int i = 0; i < 4 && rpc->IsConnected(); ++i) engine::PlayerLoop::Tick(0.5);
  EXPECT_FALSE(rpc->IsConnected());
  // The disconnect event may follow the closing by one tick, so another runs before the count is
  // read.
  engine::PlayerLoop::Tick(0.5);
  EXPECT_EQ(disconnects, 1);
}

}  // namespace
}  // namespace net_test
