/*
 * Builds frames for both directions: a packet to send writes its header from the command and body,
 * while a received one keeps the header it is given and reads the command back out of it.
 */
#include "net/codec/packet.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "net/codec/big_endian_helper.h"

namespace Quill::Net::Simple {

Packet::Packet(NetUserInfo, std::int32_t cmd, std::optional<Bytes> body) : bodyBuffer(std::move(body)) {
  bodyLength = bodyBuffer ? static_cast<std::int32_t>(bodyBuffer->size()) : 0;
  // The total counts the header too: a 5-byte body writes 25, an absent or empty one 20.
  BigEndianHelper::WriteInt32(HEAD_SIZE + bodyLength, headBuffer.data());
  BigEndianHelper::WriteInt32(cmd, headBuffer.data() + 4);
}

Packet::Packet(const Head& head, std::optional<Bytes> body) : headBuffer(head), bodyBuffer(std::move(body)) {
  bodyLength = bodyBuffer ? static_cast<std::int32_t>(bodyBuffer->size()) : 0;
  Cmd = HeadCmd();
}

namespace {

Packet::Head HeadOf(const Bytes& head) {
  // The copy below fills a fixed 20-byte array, so a longer input would write past its end.
  if (head.size() != Packet::HEAD_SIZE)
    throw std::invalid_argument("a packet header has 20 bytes, not " + std::to_string(head.size()));
  Packet::Head out;
  std::copy(head.begin(), head.end(), out.begin());
  return out;
}

}  // namespace

Packet::Packet(const Bytes& head, std::optional<Bytes> body) : Packet(HeadOf(head), std::move(body)) {}

std::int32_t Packet::HeadCmd() const { return BigEndianHelper::ReadInt32(headBuffer.data() + 4); }

}  // namespace Quill::Net::Simple
