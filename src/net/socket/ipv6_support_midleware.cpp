/*
 * Settles which address and family a host is dialled with, by splitting a tagged string on "&&"
 * and reading its second piece.
 */
#include "net/socket/ipv6_support_midleware.h"

#include <vector>

namespace Quill::Net {

std::string IPv6SupportMidleware::GetIPv6(const std::string& mHost, const std::string&) { return mHost + "&&ipv4"; }

void IPv6SupportMidleware::GetIPType(const std::string& serverIp, const std::string& serverPorts, std::string& newServerIp,
                                     engine::AddressFamily& mIPType) {
  // The IPv4 answer goes in first and stands unless the tag says otherwise: "h&&ipv4" splits into
  // "h" and "ipv4", so "h" is kept.
  newServerIp = serverIp;
  mIPType = engine::AddressFamily::InterNetwork;
  const std::string s = GetIPv6(serverIp, serverPorts);
  if (s.empty()) return;
  std::vector<std::string> pieces;
  for (std::size_t at = 0;;) {
    std::size_t next = s.find("&&", at);
    pieces.push_back(s.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) break;
    at = next + 2;
  }
  if (pieces.size() >= 2 && pieces[1] == "ipv6") {
    newServerIp = pieces[0];
    mIPType = engine::AddressFamily::InterNetworkV6;
  }
}

}  // namespace Quill::Net
