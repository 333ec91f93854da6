#pragma once
// What the device says about itself.
#include <string>

namespace engine {

class SystemInfo {
 public:
  // A stable identifier of this machine for this program: 32 hex digits derived from the
  // system's machine id (or, without one, the host name), never the machine id itself.
  static const std::string& deviceUniqueIdentifier();
};

}  // namespace engine
