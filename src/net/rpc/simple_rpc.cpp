/*
 * Runs the client's connection, send queue, heartbeat and events, while the socket connection
 * calls back into it as its handler. Init has to come before any use of the connection; Connect
 * and Reconnect call it themselves when it has not run. Send codes and queues a packet, and Update
 * polls the socket, delivers the framed messages and then runs the heartbeat. HeartBeatCallBack
 * must be called for heartbeat answers, or the silence rule closes the connection.
 */
#include "net/rpc/simple_rpc.h"

#include <utility>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "net/codec/encrypt_helper.h"

namespace Quill::Net::Simple {
namespace {

double Now() { return engine::Time::realtimeSinceStartup(); }

}  // namespace

void SimpleRPC::SetBufferSize(std::int32_t size) {
  RECV_BUFF_SIZE = size;
  SEND_BUFF_SIZE = size;
}

SimpleRPC::SimpleRPC(std::string name) : _name(std::move(name)) {}

void SimpleRPC::Init(const std::string&) {
  _sockConn = std::make_unique<SocketConn>(_name);
  _sockConn->RegHandler(this);
  // At least one header long, so a configured size below 20 still leaves room for a frame without
  // a body.
  _sendBuffer.assign(static_cast<std::size_t>(std::max(SEND_BUFF_SIZE, HEAD_SIZE)), 0);
  _recvBuffer.assign(static_cast<std::size_t>(std::max(RECV_BUFF_SIZE, HEAD_SIZE)), 0);
  _sendQueue.clear();
  _recvQueue.clear();
  IsHeartBeatOpen = false;
}

bool SimpleRPC::IsConnected() const {
  return _sockConn && _sockConn->Sock() && _sockConn->Sock()->Connected() && _sockConn->State() == ESocketState::Connected;
}

bool SimpleRPC::IsConnecting() const {
  return _sockConn && _sockConn->Sock() &&
         (_sockConn->State() == ESocketState::Connecting || _sockConn->State() == ESocketState::Reconnecting);
}

void SimpleRPC::Connect(const std::string& ip, std::int32_t port) {
  if (!_sockConn) Init("");
  _ip = ip;
  _port = port;
  _lastPacket.reset();
  _sockConn->Connect(ip, port, CONNECTION_TIMEOUT);
}

void SimpleRPC::Reconnect(bool lastReqRecall) {
  if (!_sockConn) Init("");
  if (!lastReqRecall) _lastPacket.reset();
  _sockConn->Reconnect();
}

void SimpleRPC::SetConnectAction(std::function<void()> onConnect, std::function<void()> onDisconnect) {
  OnConnectEvent = std::move(onConnect);
  OnDisconnectEvent = std::move(onDisconnect);
}

void SimpleRPC::TryConnectCall(const std::string& ip, std::int32_t port, std::function<void()> onConnect,
                               std::function<void()> onDisconnect) {
  // Has to come first: it clears the stored address and both queues, which would undo a Connect
  // made before it. Passing true keeps the earlier disconnect callback silent.
  Disconnect(true);
  if (onConnect) OnConnectEvent = std::move(onConnect);
  if (onDisconnect) OnDisconnectEvent = std::move(onDisconnect);
  Connect(ip, port);
}

void SimpleRPC::Disconnect(bool ignoreEvent) {
  if (_sockConn) _sockConn->Disconnect(ignoreEvent);
  _sendQueue.clear();
  _recvQueue.clear();
  _sendSize = 0;
  _recvSize = 0;
  HeartBeatReset();
  _port = 0;
  // Closes the heartbeat gate; the next heartbeat check on a connected socket opens it again if a
  // key is set.
  _encryptKeyInited = false;
  _ip.clear();
}

bool SimpleRPC::Queue(Packet pack) {
  // OnSend leaves a packet that does not fit at the front of the queue, so one larger than the
  // whole buffer would block everything behind it.
  if (static_cast<std::size_t>(pack.TotalSize()) > _sendBuffer.size()) {
    engine::Debug::LogError("SimpleRPC " + _name + ": a packet of " + std::to_string(pack.TotalSize()) +
                            " bytes does not fit the send buffer of " + std::to_string(_sendBuffer.size()) +
                            "; it is not sent");
    return false;
  }
  _sendQueue.push_back(std::move(pack));
  return true;
}

void SimpleRPC::Send(std::int32_t cmd, std::optional<Bytes> buffer) {
  if (!IsConnected()) {
    Disconnect(false);
    return;
  }
  if (buffer && EncryptHelper::NeedEncodeMsg()) EncryptHelper::EncodeMsgContent(*buffer);
  Queue(Packet(netUserInfo, cmd, std::move(buffer)));
}

void SimpleRPC::SendPacket(Packet pack) {
  if (!IsConnected()) {
    Disconnect(false);
    return;
  }
  // Unlike Send, this does not code the body; it is queued just as the caller built it.
  Queue(std::move(pack));
}

void SimpleRPC::Update() {
  if (!_sockConn) return;
  _sockConn->Update();
  // Follows the poll, so frames cut during it are handed over in the same update.
  Deliver();
  if (IsHeartBeatOpen) HeartBeat();
}

void SimpleRPC::HeartBeat() {
  if (_sockConn->State() != ESocketState::Connected) return;
  if (!_encryptKeyInited) {
    if (!EncryptHelper::NeedEncodeMsg()) return;
    _encryptKeyInited = true;
    _heartBeatSilenceFrom = Now();
  }
  const double now = Now();
  // A send time of -1 means none was sent since the reset, so the first heartbeat goes out at
  // once. Later ones wait until more than 5 seconds have passed.
  if (_heartBeatSendTime < 0 || now - _heartBeatSendTime > HEART_BEAT_INTERVAL) {
    Send(0, std::nullopt);
    _heartBeatSendTime = now;
  }
  // HeartBeatReset can clear this while the gate is open. Measuring from -1 would then count
  // nearly the whole run time as silence and could close the connection at once.
  if (_heartBeatSilenceFrom < 0) _heartBeatSilenceFrom = now;
  if (now - _heartBeatSilenceFrom > CONNECTION_TIMEOUT) Disconnect(false);
}

void SimpleRPC::HeartBeatCallBack() {
  _heartBeatRecvTime = Now();
  _heartBeatDelay = _heartBeatRecvTime - _heartBeatSendTime;
  _heartBeatSilenceFrom = _heartBeatRecvTime;
}

void SimpleRPC::HeartBeatReset() {
  _heartBeatSendTime = -1;
  _heartBeatRecvTime = -1;
  _heartBeatDelay = -1;
  _heartBeatSilenceFrom = -1;
}

void SimpleRPC::NewStream() {
  // Zeroing the sizes is enough, since both buffers are filled from the offset these give.
  _recvSize = 0;
  _sendSize = 0;
}

void SimpleRPC::OnConnect() {
  NewStream();
  _lastPacket.reset();
  if (OnConnectEvent) OnConnectEvent();
}

void SimpleRPC::OnReconnect() {
  // Drops buffered bytes only; whole packets still in _sendQueue stay there for the reopened
  // connection.
  NewStream();
  if (_lastPacket) _sendQueue.push_back(*_lastPacket);
  if (OnReconnectEvent) OnReconnectEvent();
}

void SimpleRPC::OnDisconnect() {
  if (OnDisconnectEvent) OnDisconnectEvent();
}

void SimpleRPC::OnException(const engine::SocketException& se) {
  engine::Debug::LogError(se.what());
  // Closes the socket connection without this class's own Disconnect, so the address and the
  // queues are kept and frames already cut can still be delivered.
  _sockConn->Disconnect(false);
}

}  // namespace Quill::Net::Simple
