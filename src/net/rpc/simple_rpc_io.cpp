// The byte side of SimpleRPC: framing what the socket gives, batching what it takes, and the
// delivery of framed messages.
#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "core/io/zlib_inflate.h"
#include "engine/log/log.h"
#include "net/codec/big_endian_helper.h"
#include "net/codec/encrypt_helper.h"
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
  std::int32_t at = 0;
  while (_recvSize - at >= HEAD_SIZE) {
    const std::uint8_t* frame = _recvBuffer.data() + at;
    const std::int32_t length = BigEndianHelper::ReadInt32(frame);
    if (length < 0 || length > limit) {
      engine::Debug::LogError("too huge package on receive, msgSize=" + std::to_string(length));
      return false;
    }
    if (length < HEAD_SIZE) {
      engine::Debug::LogError("too small package on receive, msgSize=" + std::to_string(length));
      return false;
    }
    if (length > _recvSize - at) break;
    Bytes head(frame, frame + HEAD_SIZE);
    std::optional<Bytes> body;
    if (length > HEAD_SIZE) {
      body.emplace(frame + HEAD_SIZE, frame + length);
      if (EncryptHelper::NeedEncodeMsg()) EncryptHelper::EncodeMsgContent(*body);
      const std::int32_t cmd = BigEndianHelper::ReadInt32(head.data() + 4);
      if (cmd >= Packet::COMPRESS_MARK) {
        BigEndianHelper::WriteInt32(cmd - Packet::COMPRESS_MARK, head.data() + 4);
        std::string error;
        body = InflateZlib(*body, error);
        if (!body) engine::Debug::LogError("SimpleRPC " + _name + ": the compressed body of command " +
                                           std::to_string(cmd - Packet::COMPRESS_MARK) + " does not inflate (" + error +
                                           "); the frame is dropped");
      }
    }
    at += length;
    if (length == HEAD_SIZE || body) _recvQueue.emplace_back(std::move(head), std::move(body));
  }
  // One move per read, not one per frame.
  if (at > 0) {
    _recvSize -= at;
    if (_recvSize > 0) std::memmove(_recvBuffer.data(), _recvBuffer.data() + at, static_cast<std::size_t>(_recvSize));
  }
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
