#include "net/socket/socket_conn.h"

#include <stdexcept>
#include <utility>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "net/socket/ipv6_support_midleware.h"

namespace Quill::Net {
namespace {

double Now() { return engine::Time::realtimeSinceStartup(); }

}  // namespace

SocketConn::SocketConn(std::string name) : _name(std::move(name)) {}

SocketConn::~SocketConn() {
  if (_sock) _sock->Close();
}

void SocketConn::Connect(const std::string& host, int port, float timeout) {
  if (_state != ESocketState::Disconnected) Disconnect(false);
  _state = ESocketState::Connecting;
  _connectTimeOut = timeout;
  try {
    Open(host, port);
  } catch (const engine::SocketException& e) {
    engine::Debug::LogError(e.what());
    Disconnect(false);
  }
}

void SocketConn::Reconnect() {
  if (_lastHost.empty()) throw std::runtime_error("cannot reconnect, last EndPoint is null");
  if (_state != ESocketState::Disconnected) Disconnect(false);
  _state = ESocketState::Reconnecting;
  try {
    Open(_lastHost, _lastPort);
  } catch (const engine::SocketException&) {
    Disconnect(false);
  }
}

void SocketConn::Open(const std::string& host, int port) {
  std::string address;
  engine::AddressFamily family;
  IPv6SupportMidleware::GetIPType(host, std::to_string(port), address, family);
  _sock = std::make_unique<engine::TcpSocket>(family);
  _sock->SetNoDelay(true);
  _attemptHost = host;
  _attemptPort = port;
  _sock->BeginConnect(address, port, _connectTimeOut);
  _beginConnectTime = Now();
}

void SocketConn::Completed(const engine::ConnectOutcome& outcome) {
  if (outcome.ok) {
    if (_state != ESocketState::Reconnecting) {
      if (_handler) _onConnected = [handler = _handler] { handler->OnConnect(); };
      _lastHost = _attemptHost;
      _lastPort = _attemptPort;
    } else if (_handler) {
      _onConnected = [handler = _handler] { handler->OnReconnect(); };
    }
    _state = ESocketState::Connected;
    _beginConnectTime = -1;
    return;
  }
  // An open that would still block stays pending under its time-out, so it cannot hang on.
  if (outcome.errorCode == engine::SocketException::WouldBlock) return;
  engine::Debug::LogError(outcome.message);
  Disconnect(false);
}

void SocketConn::Disconnect(bool ignoreEvent) {
  if (_sock) {
    _state = ESocketState::Disconnecting;
    try {
      _sock->Shutdown();
    } catch (const engine::SocketException&) {
      // A socket that never connected cannot be shut down; closing it is enough.
    }
    _sock->Close();
    _sock.reset();
  }
  if (!ignoreEvent && _handler) _onDisconnected = [handler = _handler] { handler->OnDisconnect(); };
  _state = ESocketState::Disconnected;
  _beginConnectTime = -1;
}

bool SocketConn::Guarded(void (ISocketHandler::*call)()) {
  try {
    (_handler->*call)();
    return true;
  } catch (const engine::SocketException& e) {
    _handler->OnException(e);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void SocketConn::Update() {
  if (auto connected = std::exchange(_onConnected, nullptr)) connected();
  if (auto disconnected = std::exchange(_onDisconnected, nullptr)) disconnected();
  // Taken after the waiting events, so an open's event always follows the close before it;
  // traffic starts once the handler has heard of the open, at the next poll.
  if (_sock && _sock->Connecting())
    if (auto outcome = _sock->EndConnect()) {
      Completed(*outcome);
      return;
    }

  // -1 means no open is pending; an open begun at time 0 has its time-out like any other.
  if (_beginConnectTime >= 0 && Now() - _beginConnectTime > _connectTimeOut) {
    Disconnect(false);
    return;
  }
  if (_state != ESocketState::Connected || !_sock || !_handler) return;
  try {
    if (_sock->Poll(1, engine::SelectMode::SelectWrite) && !Guarded(&ISocketHandler::OnSend)) return;
    if (_sock && _sock->Poll(1, engine::SelectMode::SelectRead) && !Guarded(&ISocketHandler::OnRecv)) return;
    if (_sock && _sock->Poll(1, engine::SelectMode::SelectError)) Guarded(&ISocketHandler::OnError);
  } catch (const std::exception&) {
    // A failed readiness poll ends this frame's poll; the next frame asks again.
  }
}

}  // namespace Quill::Net
