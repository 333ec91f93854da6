// The byte side of SimpleRPC: framing what the socket gives, batching what it takes, and the
// delivery of framed messages.
#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "engine/log/log.h"
#include "net/rpc/frame_cutter.h"
#include "net/rpc/simple_rpc.h"

namespace Quill::Net::Simple {

void SimpleRPC::OnRecv() {
  engine::TcpSocket* sock = _sockConn->Sock();
  if (!sock || _sockConn->State() != ESocketState::Connected) return;
  const int room = static_cast<int>(_recvBuffer.size()) - _recvSize;
  int count = room > 0 ? sock->Receive(_recvBuffer.data() + _recvSize, room) : -1;
  if (count < 0) {
    if (room > 0) return;
  } else if (count == 0) {
    engine::Debug::LogWarning("SimpleRPC " + _name + ": the server closed the connection");
    _sockConn->Disconnect(false);
    return;
  } else {
    _recvSize += count;
  }
  if (!Frame()) {
    _recvSize = 0;
    _sockConn->Disconnect(false);
  }
}

bool SimpleRPC::Frame() {
  // A frame must fit the buffer it is read into, whatever the limit says.
  const std::int32_t limit = std::min<std::int32_t>(RECV_BUFF_SIZE, static_cast<std::int32_t>(_recvBuffer.size()));
  const std::int32_t used = CutFrames(_recvBuffer.data(), _recvSize, limit, _recvQueue, _name);
  if (used < 0) return false;
  // One move per read, not one per frame.
  _recvSize -= used;
  if (used > 0 && _recvSize > 0)
    std::memmove(_recvBuffer.data(), _recvBuffer.data() + used, static_cast<std::size_t>(_recvSize));
  return true;
}

void SimpleRPC::OnSend() {
  engine::TcpSocket* sock = _sockConn->Sock();
  if (!sock || _sockConn->State() != ESocketState::Connected) return;
  // Frames leave in order: one that does not fit yet waits at the front for the next call.
  while (!_sendQueue.empty()) {
    const Packet& p = _sendQueue.front();
    if (static_cast<std::size_t>(_sendSize) + static_cast<std::size_t>(p.TotalSize()) > _sendBuffer.size()) break;
    std::memcpy(_sendBuffer.data() + _sendSize, p.HeadBuffer().data(), HEAD_SIZE);
    if (p.BodySize() > 0) std::memcpy(_sendBuffer.data() + _sendSize + HEAD_SIZE, p.BodyBuffer()->data(), p.BodySize());
    _sendSize += p.TotalSize();
    _sendQueue.pop_front();
  }
  if (_sendSize <= 0) return;
  const int taken = sock->Send(_sendBuffer.data(), _sendSize);
  if (taken <= 0) return;
  _sendSize -= taken;
  if (_sendSize > 0) std::memmove(_sendBuffer.data(), _sendBuffer.data() + taken, static_cast<std::size_t>(_sendSize));
}

void SimpleRPC::Deliver() {
  while (!_recvQueue.empty()) {
    Packet p = std::move(_recvQueue.front());
    _recvQueue.pop_front();
    if (_lastPacket && _lastPacket->HeadCmd() == p.Cmd) _lastPacket.reset();
    if (!OnRecievedMsg) continue;
    try {
      OnRecievedMsg(p.Cmd, p.BodyBuffer());
    } catch (const std::exception& e) {
      engine::Debug::LogError(e.what());
    }
  }
}

}  // namespace Quill::Net::Simple
