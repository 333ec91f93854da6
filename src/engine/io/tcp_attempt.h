#pragma once
// The asynchronous open of a TcpSocket (private to engine/io). Its thread works on a duplicate
// of the socket's descriptor, so closing the socket never pulls a descriptor from under it,
// and it writes only into the attempt it was given: the outcome first, then `done` (release).
#include <atomic>
#include <memory>
#include <string>

#include "engine/io/tcp_socket.h"

namespace engine {

struct TcpSocket::Attempt {
  std::atomic<bool> done{false};
  std::atomic<bool> abandoned{false};
  ConnectOutcome outcome;
  int wake = -1;  // an eventfd the main thread signals on abandoning
  ~Attempt();
};

// Starts the thread; throws SocketException when no thread or descriptor can be had.
std::shared_ptr<TcpSocket::Attempt> StartAttempt(int fd, AddressFamily family, const std::string& host, int port,
                                                 double waitLimitSeconds);
// Marks the attempt abandoned and wakes its thread, which then ends without writing.
void AbandonAttempt(TcpSocket::Attempt& attempt);

}  // namespace engine
