/*
 * Wraps loopback sockets so that their waits end at a deadline. Send, Receive and SeesClose turn
 * the timeout into one deadline at the start, then use calls that do not block, with WaitFor
 * between them. TcpListener takes a free port, and Accept hands a connection to a TcpPeer, which
 * owns the descriptor and closes it. The client sockets FillQueue opens stay with the listener
 * until it is destroyed.
 */
#include "support/tcp_peer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace quill::test {
namespace {

using Clock = std::chrono::steady_clock;

// Stops at 0 because poll takes a negative timeout as an endless wait; after the deadline, poll
// checks once and returns.
int LeftMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    int ready = ::poll(&p, 1, LeftMs(deadline));
    if (ready < 0 && errno == EINTR) continue;
    // Also true on an error or a hang-up, which poll reports unasked; the send or recv that
    // follows tells which it was.
    return ready > 0;
  }
}

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

TcpPeer::~TcpPeer() { Close(); }

void TcpPeer::Close() {
  if (fd_ >= 0) ::close(fd_);
  // With -1 the loops of the other methods do not run, and a second Close does nothing.
  fd_ = -1;
}

bool TcpPeer::Send(const std::string& bytes, std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  std::size_t sent = 0;
  while (fd_ >= 0 && sent < bytes.size()) {
    // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of a SIGPIPE, which
    // would end the test program.
    ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!WaitFor(fd_, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return sent == bytes.size();
}

std::string TcpPeer::Receive(std::size_t count, std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  std::string out;
  char buffer[65536];
  while (fd_ >= 0 && out.size() < count && WaitFor(fd_, POLLIN, deadline)) {
    // Asks for no more than is still missing, so later bytes stay in the socket for the next call.
    ssize_t n = ::recv(fd_, buffer, std::min(sizeof buffer, count - out.size()), MSG_DONTWAIT);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      break;
    }
  }
  return out;
}

// Data that arrives before the close is read and dropped. A reset connection counts as closed too.
bool TcpPeer::SeesClose(std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  char buffer[4096];
  while (fd_ >= 0 && WaitFor(fd_, POLLIN, deadline)) {
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return true;
  }
  return false;
}

TcpListener::TcpListener(int backlog) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Port 0 lets the kernel choose; getsockname below reads the choice back.
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, backlog) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot listen on 127.0.0.1");
  port_ = ntohs(address.sin_port);
}

TcpListener::~TcpListener() {
  for (int fd : fillers_) ::close(fd);
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<TcpPeer> TcpListener::Accept(std::chrono::milliseconds timeout) {
  if (!WaitFor(fd_, POLLIN, Clock::now() + timeout)) return nullptr;
  int peer = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  return peer >= 0 ? std::make_unique<TcpPeer>(peer) : nullptr;
}

bool TcpListener::FillQueue() {
  // The kernel completes opens into the queue until it is full; the first open left without
  // an answer shows it is.
  for (int i = 0; i < 32; ++i) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(port_);
    int result = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fillers_.push_back(fd);
    if (result == 0) continue;
    if (errno != EINPROGRESS) return false;
    // An open that settles within 200 ms did not hang, so the loop tries another, up to 32.
    if (!WaitFor(fd, POLLOUT, Clock::now() + 200ms)) return true;
  }
  return false;
}

// Binds to a port the kernel picks, notes its number and closes the socket without ever listening.
int RefusedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

}  // namespace quill::test
