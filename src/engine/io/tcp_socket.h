#pragma once
// A non-blocking TCP socket for the main thread. Readiness is asked with Poll (a bounded wait
// of some microseconds, never a blocking call); the open is asynchronous: BeginConnect hands
// the address lookup and the connect's completion to a thread of its own, which leaves its
// outcome in a single-slot mailbox that EndConnect reads on the main thread. Closing the socket
// abandons a pending open: its thread wakes, ends and writes nothing anybody reads.
//
//   TcpSocket sock(AddressFamily::InterNetwork);
//   sock.SetNoDelay(true);
//   sock.BeginConnect("127.0.0.1", 9000, 30);
//   ... each frame: if (auto outcome = sock.EndConnect()) { outcome->ok ... }
//   ... then: if (sock.Poll(1, SelectMode::SelectRead)) n = sock.Receive(buffer, size);
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/io/socket_error.h"

namespace engine {

enum class AddressFamily { InterNetwork = 2, InterNetworkV6 = 23 };
enum class SelectMode { SelectRead, SelectWrite, SelectError };

// How an open ended: connected, or the error it raised.
struct ConnectOutcome {
  bool ok = false;
  int errorCode = 0;
  std::string message;
};

class TcpSocket {
 public:
  // Throws SocketException when the system gives no socket.
  explicit TcpSocket(AddressFamily family);
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  AddressFamily family() const { return family_; }
  // Send coalescing off (true) so that small requests leave at once.
  void SetNoDelay(bool on);

  // Starts opening to `host` (a numeric address or a name) and `port`. The open that has not
  // completed after `waitLimitSeconds` of wall time ends as would-block (10035). Throws
  // SocketException when an open is already under way or the socket is closed.
  void BeginConnect(const std::string& host, int port, double waitLimitSeconds);
  // The outcome of the open once its thread finished, exactly once; nothing while it runs.
  std::optional<ConnectOutcome> EndConnect();
  bool Connecting() const { return attempt_ != nullptr; }

  // The socket is open and its connect succeeded.
  bool Connected() const { return fd_ >= 0 && connected_; }

  // Whether the socket is ready for `mode`, waiting at most `microSeconds` (a wait shorter than
  // the kernel's timer slack is a check that does not wait). Throws
  // SocketException on a closed socket or a failed poll.
  bool Poll(int microSeconds, SelectMode mode);
  // Bytes read, 0 when the peer closed its side, -1 when nothing waits. Throws SocketException.
  int Receive(std::uint8_t* buffer, int size);
  // Bytes the system took (0 when its buffer is full). Throws SocketException.
  int Send(const std::uint8_t* buffer, int size);
  // Shuts both directions; throws SocketException when the system refuses.
  void Shutdown();
  // Closes the socket and abandons a pending open; a second call does nothing.
  void Close();

  struct Attempt;

 private:
  AddressFamily family_;
  int fd_ = -1;
  bool connected_ = false;
  std::shared_ptr<Attempt> attempt_;
};

}  // namespace engine
