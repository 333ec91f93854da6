/*
 * Builds a SocketException from an errno, pairing the system's text with a code that callers can
 * compare with the header's constants.
 */
#include "engine/io/socket_error.h"

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

int CodeOf(int errnoValue) {
  switch (errnoValue) {
    // Where the two names share one value, a second case label for it would not compile.
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EINPROGRESS:
    case EALREADY:
      return SocketException::WouldBlock;
    case ENOTCONN: return SocketException::NotConnected;
    case ETIMEDOUT: return SocketException::TimedOut;
    case ECONNREFUSED: return SocketException::ConnectionRefused;
    case ECONNRESET:
    case EPIPE: return SocketException::ConnectionReset;
    case EHOSTUNREACH: return 10065;
    case ENETUNREACH: return 10051;
    case EADDRNOTAVAIL: return 10049;
    case EMFILE: return 10024;
    case EAFNOSUPPORT: return 10047;
    // An errno without its own case keeps its number: EACCES, 13 on Linux, becomes 10013.
    default: return 10000 + errnoValue;
  }
}

}  // namespace

SocketException SocketException::FromErrno(int errnoValue, const std::string& where) {
  std::string message = std::strerror(errnoValue);
  if (!where.empty()) message += " (" + where + ")";
  return SocketException(CodeOf(errnoValue), std::move(message));
}

}  // namespace engine
