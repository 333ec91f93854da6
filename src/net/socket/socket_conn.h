#pragma once
// One TCP connection to the game server, polled once per frame on the main thread. It opens
// asynchronously with a time-out, can reopen to the last address whose first open succeeded,
// and hands writability, readability and errors to its handler. Connect and disconnect events
// wait in single-slot mailboxes and reach the handler at the next poll.
//
// The open completes on a thread of the engine's socket; its outcome is taken over at the start
// of the next poll, so every field here belongs to the main thread. An outcome of an attempt
// that was abandoned (a time-out, a Disconnect, a newer Connect) never arrives.
#include <functional>
#include <memory>
#include <string>

#include "engine/io/tcp_socket.h"
#include "net/socket/socket_handler.h"

namespace Quill::Net {

class SocketConn {
 public:
  explicit SocketConn(std::string name);
  ~SocketConn();
  SocketConn(const SocketConn&) = delete;
  SocketConn& operator=(const SocketConn&) = delete;

  ESocketState State() const { return _state; }
  engine::TcpSocket* Sock() const { return _sock.get(); }
  const std::string& Name() const { return _name; }

  void RegHandler(ISocketHandler* handler) { _handler = handler; }
  void Connect(const std::string& host, int port, float timeout);
  // Throws std::runtime_error "cannot reconnect, last EndPoint is null" when no open succeeded yet.
  void Reconnect();
  void Disconnect(bool ignoreEvent);
  void Update();

 private:
  // Steps 3 to 6 of an open: address, socket, asynchronous connect, start time.
  void Open(const std::string& host, int port);
  // The open's outcome, on the main thread.
  void Completed(const engine::ConnectOutcome& outcome);
  // A handler call of the poll: socket errors go to OnException, any other error ends the poll.
  bool Guarded(void (ISocketHandler::*call)());

  std::string _name;
  std::string _lastHost;
  int _lastPort = 0;
  std::unique_ptr<engine::TcpSocket> _sock;
  ESocketState _state = ESocketState::Disconnected;
  ISocketHandler* _handler = nullptr;
  std::function<void()> _onConnected;
  std::function<void()> _onDisconnected;
  float _connectTimeOut = 5;
  double _beginConnectTime = -1;
  // The (host, port) the pending attempt carries.
  std::string _attemptHost;
  int _attemptPort = 0;
};

}  // namespace Quill::Net
