#pragma once
// A failed socket operation: the system's message (with the address when there is one) and the
// error code in the numbering game engines report (10035 would block, 10061 refused, ...).
#include <stdexcept>
#include <string>

namespace engine {

class SocketException : public std::runtime_error {
 public:
  // Codes a caller may test for; others are passed through from SocketErrorCode.
  static constexpr int WouldBlock = 10035;
  static constexpr int NotConnected = 10057;
  static constexpr int TimedOut = 10060;
  static constexpr int ConnectionRefused = 10061;
  static constexpr int ConnectionReset = 10054;
  static constexpr int HostNotFound = 11001;

  SocketException(int errorCode, std::string message) : std::runtime_error(std::move(message)), errorCode_(errorCode) {}
  int NativeErrorCode() const { return errorCode_; }

  // The exception for the system's `errnoValue`, its message followed by `where` in brackets
  // when given.
  static SocketException FromErrno(int errnoValue, const std::string& where = "");

 private:
  int errorCode_;
};

}  // namespace engine
