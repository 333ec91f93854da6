#include "net/codec/packet.h"

#include <stdexcept>
#include <utility>

#include "net/codec/big_endian_helper.h"

namespace Quill::Net::Simple {

Packet::Packet(NetUserInfo, std::int32_t cmd, std::optional<Bytes> body)
    : headBuffer(HEAD_SIZE, 0), bodyBuffer(std::move(body)) {
  bodyLength = bodyBuffer ? static_cast<std::int32_t>(bodyBuffer->size()) : 0;
  BigEndianHelper::WriteInt32(HEAD_SIZE + bodyLength, headBuffer.data());
  BigEndianHelper::WriteInt32(cmd, headBuffer.data() + 4);
}

Packet::Packet(Bytes head, std::optional<Bytes> body) : headBuffer(std::move(head)), bodyBuffer(std::move(body)) {
  if (headBuffer.size() != HEAD_SIZE)
    throw std::invalid_argument("a packet header has 20 bytes, not " + std::to_string(headBuffer.size()));
  bodyLength = bodyBuffer ? static_cast<std::int32_t>(bodyBuffer->size()) : 0;
  Cmd = HeadCmd();
}

std::int32_t Packet::HeadCmd() const { return BigEndianHelper::ReadInt32(headBuffer.data() + 4); }

}  // namespace Quill::Net::Simple
