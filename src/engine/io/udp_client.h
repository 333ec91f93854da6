#pragma once
// A non-blocking UDP socket with a fixed remote end, for fire-and-forget datagrams.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/io/socket_error.h"

namespace engine {

class UdpClient {
 public:
  UdpClient() = default;
  ~UdpClient();
  UdpClient(const UdpClient&) = delete;
  UdpClient& operator=(const UdpClient&) = delete;

  // Whether `ip` is a numeric IPv4 or IPv6 address.
  static bool IsNumericAddress(const std::string& ip);
  // Fixes the remote end to `host` (a numeric address or a name, looked up at once) and
  // `port`; throws SocketException when the name does not resolve or no socket can be made.
  void Connect(const std::string& host, int port);
  bool connected() const { return fd_ >= 0; }
  // One datagram to the remote end; throws SocketException on failure, also without one.
  std::size_t Send(const std::uint8_t* bytes, std::size_t size);
  void Close();

 private:
  int fd_ = -1;
};

}  // namespace engine
