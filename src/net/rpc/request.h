#pragma once
// A plain record offered to scripts: a sequence id, an opcode and the packet they belong to.
// The client itself pairs nothing; scripts do, by the message id in front of each body.
#include <cstdint>
#include <utility>

#include "net/codec/packet.h"

namespace Quill::Net::Simple {

class Request {
 public:
  Request(std::int32_t seqID, std::int16_t opcode, Packet pack) : _pack(std::move(pack)), _seqID(seqID), _opcode(opcode) {}

  std::int32_t SeqID() const { return _seqID; }
  std::int16_t Opcode() const { return _opcode; }
  const Packet& Pack() const { return _pack; }

 private:
  Packet _pack;
  std::int32_t _seqID;
  std::int16_t _opcode;
};

}  // namespace Quill::Net::Simple
