/*
 * Wraps one non-blocking stream socket, from its creation to Close. BeginConnect hands the open to
 * an Attempt, and EndConnect collects the result and is the one place that marks the socket
 * connected. Poll, Receive and Send then work directly on the descriptor, turning errno failures
 * into SocketException while reporting "nothing now" through their return values. A descriptor of
 * -1 means closed, and a non-null attempt_ means an open whose outcome has not been collected.
 */
#include "engine/io/tcp_socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "engine/io/tcp_attempt.h"

namespace engine {
namespace {

constexpr int kTimerSlackMicroseconds = 50;

}  // namespace

TcpSocket::TcpSocket(AddressFamily family) : family_(family) {
  fd_ = ::socket(family == AddressFamily::InterNetworkV6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw SocketException::FromErrno(errno, "creating a socket");
}

TcpSocket::~TcpSocket() { Close(); }

void TcpSocket::SetNoDelay(bool on) {
  int flag = on ? 1 : 0;
  // On a closed socket this does nothing, unlike the transfer methods, which throw.
  if (fd_ >= 0 && ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &flag, sizeof flag) != 0)
    throw SocketException::FromErrno(errno, "switching send coalescing");
}

void TcpSocket::BeginConnect(const std::string& host, int port, double waitLimitSeconds) {
  if (fd_ < 0) throw SocketException(SocketException::NotConnected, "the socket is closed");
  // A finished open still counts as under way until EndConnect has taken its outcome.
  if (attempt_ || connected_) throw SocketException(10056, "the socket is already connecting or connected");
  // If StartAttempt throws, attempt_ stays null and the call can be made again.
  attempt_ = StartAttempt(fd_, family_, host, port, waitLimitSeconds);
}

std::optional<ConnectOutcome> TcpSocket::EndConnect() {
  // The acquire load pairs with the thread's release store, so the outcome is complete once `done`
  // reads true.
  if (!attempt_ || !attempt_->done.load(std::memory_order_acquire)) return std::nullopt;
  ConnectOutcome outcome = std::move(attempt_->outcome);
  // Dropping the attempt is what makes the outcome come exactly once, and it lets BeginConnect be
  // called again after a failed open.
  attempt_.reset();
  connected_ = outcome.ok;
  return outcome;
}

bool TcpSocket::Poll(int microSeconds, SelectMode mode) {
  if (fd_ < 0) throw SocketException(SocketException::NotConnected, "the socket is closed");
  pollfd p{fd_, 0, 0};
  p.events = mode == SelectMode::SelectRead ? POLLIN : mode == SelectMode::SelectWrite ? POLLOUT : POLLPRI;
  // The kernel stretches short sleeps to its timer slack (50 us by default), so a wait below
  // that would cost the frame far more than asked: it is a check that does not wait at all.
  if (microSeconds < kTimerSlackMicroseconds) microSeconds = 0;
  // Whole seconds and the rest in nanoseconds: 1500000 us becomes 1 s and 500000000 ns.
  timespec wait{microSeconds / 1000000, static_cast<long>(microSeconds % 1000000) * 1000};
  int ready = ::ppoll(&p, 1, &wait, nullptr);
  if (ready < 0) {
    // A signal cut the wait short; this reads as not ready, and the caller asks again.
    if (errno == EINTR) return false;
    throw SocketException::FromErrno(errno, "polling a socket");
  }
  if (ready == 0) return false;
  switch (mode) {
    // A closed or failed peer reads as readable: the read then says which.
    case SelectMode::SelectRead: return (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    case SelectMode::SelectWrite: return (p.revents & POLLOUT) != 0;
    case SelectMode::SelectError: return (p.revents & (POLLPRI | POLLERR)) != 0;
  }
  return false;
}

int TcpSocket::Receive(std::uint8_t* buffer, int size) {
  if (fd_ < 0) throw SocketException(SocketException::NotConnected, "the socket is closed");
  for (;;) {
    ssize_t n = ::recv(fd_, buffer, static_cast<std::size_t>(size), 0);
    if (n >= 0) return static_cast<int>(n);
    if (errno == EINTR) continue;
    // An empty queue gives -1 because 0 already stands for a peer that closed its side.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return -1;
    // The descriptor stays open after a failure; Connected() turns false, but Close is still
    // needed to release it.
    connected_ = false;
    throw SocketException::FromErrno(errno, "receiving");
  }
}

int TcpSocket::Send(const std::uint8_t* buffer, int size) {
  if (fd_ < 0) throw SocketException(SocketException::NotConnected, "the socket is closed");
  for (;;) {
    // No SIGPIPE for a peer that went away: the error is reported like any other.
    ssize_t n = ::send(fd_, buffer, static_cast<std::size_t>(size), MSG_NOSIGNAL);
    // The count can be less than `size`; sending the rest is up to the caller.
    if (n >= 0) return static_cast<int>(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    connected_ = false;
    throw SocketException::FromErrno(errno, "sending");
  }
}

void TcpSocket::Shutdown() {
  if (fd_ < 0) throw SocketException(SocketException::NotConnected, "the socket is closed");
  // The descriptor and connected_ are left as they are, so Close must still follow.
  if (::shutdown(fd_, SHUT_RDWR) != 0) throw SocketException::FromErrno(errno, "shutting down");
}

void TcpSocket::Close() {
  if (attempt_) {
    // Abandoning needs the attempt, so it comes before the reset. The thread keeps its own share
    // and its own descriptor, and closing fd_ below does not disturb it.
    AbandonAttempt(*attempt_);
    attempt_.reset();
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  connected_ = false;
}

}  // namespace engine
