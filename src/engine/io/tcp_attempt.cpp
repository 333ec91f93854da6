/*
 * Opens a TCP connection on a detached thread while the caller goes on. StartAttempt makes the
 * shared Attempt, duplicates the descriptor and starts the thread; Open resolves the host,
 * connects and waits, and the thread then publishes the outcome. The two sides share only the
 * Attempt and the underlying socket: `done` announces a finished outcome, `abandoned` and the
 * eventfd tell the thread to stop. A caller has to see `done` before it reads the outcome.
 */
#include "engine/io/tcp_attempt.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>

namespace engine {
namespace {

ConnectOutcome Failed(const SocketException& e) { return {false, e.NativeErrorCode(), e.what()}; }

// Runs on the attempt's own thread: look the address up, connect, wait for the completion or
// for the main thread to give up.
ConnectOutcome Open(int fd, AddressFamily family, const std::string& host, int port, double waitLimitSeconds,
                    const TcpSocket::Attempt& attempt) {
  const std::string where = host + ":" + std::to_string(port);
  // A numeric address needs no lookup (and none of the resolver's start-up cost).
  sockaddr_storage address{};
  socklen_t addressLength = 0;
  const auto inPort = htons(static_cast<std::uint16_t>(port));
  if (family == AddressFamily::InterNetwork) {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
      v4->sin_family = AF_INET;
      v4->sin_port = inPort;
      addressLength = sizeof(sockaddr_in);
    }
  } else {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
      v6->sin6_family = AF_INET6;
      v6->sin6_port = inPort;
      addressLength = sizeof(sockaddr_in6);
    }
  }
  // A zero length means the host was no numeric address of the socket's family, so it goes to the
  // resolver, which is held to that same family.
  if (addressLength == 0) {
    addrinfo hints{};
    hints.ai_family = family == AddressFamily::InterNetworkV6 ? AF_INET6 : AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (int code = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); code != 0 || !found) {
      if (found) ::freeaddrinfo(found);
      return {false, SocketException::HostNotFound, std::string(::gai_strerror(code)) + " (" + where + ")"};
    }
    // The first address found is the one tried. It is copied out because freeaddrinfo releases the
    // list before connect runs.
    std::memcpy(&address, found->ai_addr, found->ai_addrlen);
    addressLength = found->ai_addrlen;
    ::freeaddrinfo(found);
  }
  int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), addressLength);
  int error = result == 0 ? 0 : errno;
  if (result == 0) return {true, 0, ""};
  // On a non-blocking socket EINPROGRESS is the usual answer, and after EINTR the connect also
  // carries on by itself. Both are waited for below; any other error is final.
  if (error != EINPROGRESS && error != EINTR) return Failed(SocketException::FromErrno(error, where));

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration<double>(std::max(0.0, waitLimitSeconds));
  for (;;) {
    pollfd p[2] = {{fd, POLLOUT, 0}, {attempt.wake, POLLIN, 0}};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
      return {false, SocketException::WouldBlock, "the open did not complete in " + std::to_string(waitLimitSeconds) + " s (" + where + ")"};
    // One poll lasts at most 60 s, which also keeps the cast to int in range: a limit of 90 s
    // polls for 60 s, comes round with nothing ready, and polls for the remaining 30 s.
    int ready = ::poll(p, 2, static_cast<int>(std::min<long long>(left, 60000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return Failed(SocketException::FromErrno(errno, where));
    // Giving up is tested before the socket's result. The empty outcome returned here is dropped
    // by the thread, since `abandoned` is set before the eventfd is written.
    if (p[1].revents || attempt.abandoned.load(std::memory_order_acquire)) return {};
    if (ready == 0) continue;
    // Readiness says only that the connect has ended. SO_ERROR says how: 0 for connected,
    // otherwise the errno of the failure.
    int soError = 0;
    socklen_t length = sizeof soError;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length) != 0) soError = errno;
    if (soError == 0) return {true, 0, ""};
    return Failed(SocketException::FromErrno(soError, where));
  }
}

}  // namespace

TcpSocket::Attempt::~Attempt() {
  if (wake >= 0) ::close(wake);
}

std::shared_ptr<TcpSocket::Attempt> StartAttempt(int fd, AddressFamily family, const std::string& host, int port,
                                                 double waitLimitSeconds) {
  auto attempt = std::make_shared<TcpSocket::Attempt>();
  attempt->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (attempt->wake < 0) throw SocketException::FromErrno(errno, "starting an open");
  // The duplicate refers to the same socket, so connecting it connects the caller's descriptor as
  // well. From here the thread must close it, or the catch below when no thread starts.
  int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) throw SocketException::FromErrno(errno, "starting an open");
  try {
    // The lambda holds its own share of the attempt, so the flags and the eventfd outlive a caller
    // that lets go first.
    std::thread([attempt, own, family, host, port, waitLimitSeconds] {
      ConnectOutcome outcome = Open(own, family, host, port, waitLimitSeconds, *attempt);
      ::close(own);
      if (attempt->abandoned.load(std::memory_order_acquire)) return;
      attempt->outcome = std::move(outcome);
      // The release store comes after the outcome is written; a reader that sees `done` with an
      // acquire load therefore sees the whole outcome.
      attempt->done.store(true, std::memory_order_release);
    }).detach();
  } catch (const std::system_error& e) {
    ::close(own);
    throw SocketException(10055, std::string("no thread for the open: ") + e.what());
  }
  return attempt;
}

void AbandonAttempt(TcpSocket::Attempt& attempt) {
  // The flag goes first so that a thread woken by the write finds it set. A thread still in the
  // address lookup notices it only after the lookup returns.
  attempt.abandoned.store(true, std::memory_order_release);
  std::uint64_t one = 1;
  [[maybe_unused]] ssize_t written = ::write(attempt.wake, &one, sizeof one);
}

}  // namespace engine
