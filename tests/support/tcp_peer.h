#pragma once
// Loopback TCP ends for socket tests, driven from the test's own thread with bounded waits.
//
//   TcpListener server;                       // 127.0.0.1, a free port
//   conn.Connect("127.0.0.1", server.port(), 5);
//   auto peer = server.Accept();              // the server's side, or null after the wait
//   peer->Send("...");  peer->Receive(20);
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace quill::test {

using namespace std::chrono_literals;

class TcpPeer {
 public:
  explicit TcpPeer(int fd) : fd_(fd) {}
  ~TcpPeer();
  TcpPeer(const TcpPeer&) = delete;
  TcpPeer& operator=(const TcpPeer&) = delete;

  // Sends everything (blocking, bounded by `timeout`); false when the peer went away.
  bool Send(const std::string& bytes, std::chrono::milliseconds timeout = 2s);
  // Up to `count` bytes, waiting at most `timeout` for all of them.
  std::string Receive(std::size_t count, std::chrono::milliseconds timeout = 2s);
  // True once the other side has closed (a read gives end of stream) within `timeout`.
  bool SeesClose(std::chrono::milliseconds timeout = 2s);
  void Close();

 private:
  int fd_;
};

class TcpListener {
 public:
  // Throws std::runtime_error when it cannot listen.
  explicit TcpListener(int backlog = 16);
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  int port() const { return port_; }
  // The next connection within `timeout`, or null.
  std::unique_ptr<TcpPeer> Accept(std::chrono::milliseconds timeout = 2s);

  // Fills the queue of a listener that never accepts, so that further opens hang unanswered.
  // True when an open was seen to hang.
  bool FillQueue();

 private:
  int fd_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

// A loopback port on which nothing listens: opens to it are refused.
int RefusedPort();

}  // namespace quill::test
