#pragma once
// Which address and family to dial. A platform that answers "host&&ipv6" gets an IPv6 open;
// on this one every host is dialled as given over IPv4.
#include <string>

#include "engine/io/tcp_socket.h"

namespace Quill::Net {

class IPv6SupportMidleware {
 public:
  IPv6SupportMidleware() = delete;

  // `mHost` followed by "&&ipv4"; the port is not used.
  static std::string GetIPv6(const std::string& mHost, const std::string& mPort);
  static void GetIPType(const std::string& serverIp, const std::string& serverPorts, std::string& newServerIp,
                        engine::AddressFamily& mIPType);
};

}  // namespace Quill::Net
