/*
 * Puts a 4-byte id in front of a message body and splits it off again.
 */
#include "net/network/proto_helper.h"

#include "net/codec/big_endian_helper.h"

Bytes ProtoHelper::AppendMsgByID(const Bytes& msg, std::uint32_t msgID) {
  if (msgID == 0) return msg;
  Bytes out = Quill::Net::BigEndianHelper::GetBytes(msgID);
  out.insert(out.end(), msg.begin(), msg.end());
  return out;
}

void ProtoHelper::GetMsgCtxAndID(const Bytes& msg, std::optional<Bytes>& result, std::uint32_t& msgID) {
  if (msg.size() < 4) {
    result.reset();
    msgID = 0;
    return;
  }
  msgID = Quill::Net::BigEndianHelper::ToUInt32(msg, 0);
  // A message of exactly 4 bytes gives a present but empty body, not an absent one.
  result.emplace(msg.begin() + 4, msg.end());
}
