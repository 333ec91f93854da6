/*
 * Sends datagrams to one remote end that Connect fixes beforehand. Connect resolves the host and
 * keeps the first address that yields a connected socket, and Send relies on that descriptor. A
 * failed Connect leaves the client closed, because the old socket is given up first.
 */
#include "engine/io/udp_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

UdpClient::~UdpClient() { Close(); }

bool UdpClient::IsNumericAddress(const std::string& ip) {
  // Sized for the longer IPv6 form, so it holds either result; the bytes themselves are not used.
  unsigned char buffer[sizeof(in6_addr)];
  return inet_pton(AF_INET, ip.c_str(), buffer) == 1 || inet_pton(AF_INET6, ip.c_str(), buffer) == 1;
}

void UdpClient::Connect(const std::string& host, int port) {
  Close();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_flags = IsNumericAddress(host) ? AI_NUMERICHOST : 0;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0 || !found)
    throw SocketException(SocketException::HostNotFound, std::string(gai_strerror(rc)) + " (" + host + ")");
  int error = 0;
  // Connecting a UDP socket sends nothing; it sets the destination and fails when, for example,
  // there is no route. The loop stops at the first success.
  for (addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
    int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0 || ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      // Saved before close, which may change errno. If no address works, the last one's error is
      // thrown.
      error = errno;
      if (fd >= 0) ::close(fd);
      continue;
    }
    fd_ = fd;
  }
  freeaddrinfo(found);
  if (fd_ < 0) throw SocketException::FromErrno(error, host + ":" + service);
}

std::size_t UdpClient::Send(const std::uint8_t* bytes, std::size_t size) {
  if (fd_ < 0) throw SocketException(SocketException::NotConnected, "The datagram has no remote end");
  ssize_t sent = ::send(fd_, bytes, size, MSG_NOSIGNAL);
  // A full send buffer throws too, with the would-block code, where TcpSocket::Send would return
  // 0.
  if (sent < 0) throw SocketException::FromErrno(errno, "send");
  return static_cast<std::size_t>(sent);
}

void UdpClient::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace engine
