/*
 * Sends analytics records over real loopback UDP sockets and checks that what goes into the client
 * comes out as one datagram with the expected bytes. The tests share the BIClient::Ins() singleton
 * and point it at a receiver's port with Connect or ConnectByHostName before they send. Failures
 * are not thrown but read from a captured log, and a lost record shows as a wait that runs out.
 */
#include "net/analytics/bi_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "engine/log/log.h"
#include "support/world.h"

namespace net_test {
namespace {

// A UDP receiver on a free loopback port.
class UdpReceiver {
 public:
  UdpReceiver() : fd_(socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t size = sizeof a;
    // The zeroed address asked bind for port 0, so the kernel chose one; getsockname tells which,
    // in network byte order.
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size);
    port_ = ntohs(a.sin_port);
  }
  ~UdpReceiver() { close(fd_); }
  int port() const { return port_; }
  // The next datagram, waited for at most `ms`.
  std::optional<std::string> Receive(int ms = 1000) {
    // A lost datagram gives no sign, so recv alone could block for good. A time-out gives nullopt,
    // while an empty datagram would give an empty string.
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, ms) != 1) return std::nullopt;
    char buffer[2048];
    ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n < 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(n));
  }

 private:
  int fd_;
  int port_ = 0;
};

class BIClientTest : public quill::test::WorldTest {};

TEST_F(BIClientTest, EachRecordIsOneDatagramOfKindOneAndItsText) {
  UdpReceiver receiver;
  BIClient::Ins()->Connect("127.0.0.1", receiver.port());
  // The lengths include the leading kind byte: 1 + 3 = 4 for "abc". The literals are split because
  // a hex escape swallows the hex digits after it, and a, b and c are such digits.
  const struct {
    std::string text;
    std::string datagram;
  } cases[] = {
      {"abc", std::string("\x01" "abc", 4)},
      {"", std::string("\x01", 1)},
      {"登录|level=3", "\x01" "登录|level=3"},
  };
  for (const auto& c : cases) {
    BIClient::Ins()->SendBIData(c.text);
    EXPECT_EQ(receiver.Receive(), c.datagram) << c.text;
  }
  // Send adds no kind byte: three bytes in, the same three out.
  BIClient::Ins()->Send({9, 8, 7});
  EXPECT_EQ(receiver.Receive(), std::string("\x09\x08\x07", 3));

  // A second Connect replaces the first client.
  UdpReceiver other;
  BIClient::Ins()->Connect("127.0.0.1", other.port());
  BIClient::Ins()->SendBIData("x");
  EXPECT_EQ(other.Receive(), std::string("\x01x", 2));
  EXPECT_EQ(receiver.Receive(100), std::nullopt);
}

TEST_F(BIClientTest, AHostNameToConnectIsLoggedAndLaterRecordsAreLost) {
  UdpReceiver receiver;
  engine::LogCapture log;
  BIClient::Ins()->Connect("localhost", receiver.port());
  EXPECT_EQ(log.CountExact(engine::LogLevel::Error, "IPAddress parse field : localhost"), 1u);
  BIClient::Ins()->SendBIData("lost");
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "no remote end"), 1u);
  EXPECT_EQ(receiver.Receive(100), std::nullopt);

  // By host name the same address is reached.
  BIClient::Ins()->ConnectByHostName("localhost", receiver.port());
  BIClient::Ins()->SendBIData("found");
  EXPECT_EQ(receiver.Receive(), std::string("\x01" "found"));

  // Without this the "no remote end" line from the first part would be counted again, giving 2.
  log.Clear();
  BIClient::Ins()->ConnectByHostName("no-such-host.invalid", receiver.port());
  BIClient::Ins()->SendBIData("lost");
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "no-such-host.invalid"), 1u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "no remote end"), 1u);

  log.Clear();
  BIClient::Ins()->Close();
  BIClient::Ins()->SendBIData("closed");
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "call Connect first"), 1u);
}

}  // namespace
}  // namespace net_test
