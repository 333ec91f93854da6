// Quill.Net.Simple.Packet and NetUserInfo as scripts see them: bodies are strings of bytes.
#include "engine/lua/bind.h"
#include "net/codec/packet.h"

namespace {

using Quill::Net::Simple::NetUserInfo;
using Quill::Net::Simple::Packet;

const engine::lua::Registration<NetUserInfo> netUserInfo("Quill.Net.Simple.NetUserInfo", [](engine::lua::ClassBuilder<NetUserInfo>& cls) {
  // The braces fill the fields in declaration order, so Uid must stay ahead of Sid in the struct.
  cls.Static("New", [](std::int64_t uid, std::int32_t sid) { return NetUserInfo{uid, sid}; })
      .Property("Uid", &NetUserInfo::Uid)
      .Property("Sid", &NetUserInfo::Sid);
});

// Two New overloads serve the two directions. User info, command and body make a frame to send,
// whose Cmd reads 0; header bytes and body make a received one, and a header that is not 20 bytes
// long throws std::invalid_argument. HeadBuffer copies the fixed array into Bytes, the type that
// scripts see as a string.
const engine::lua::Registration<Packet> packet("Quill.Net.Simple.Packet", [](engine::lua::ClassBuilder<Packet>& cls) {
  cls.Static("New", [](NetUserInfo userInfo, std::int32_t cmd, std::optional<Bytes> body) {
        return Packet(userInfo, cmd, std::move(body));
      })
      .Static("New", [](const Bytes& head, std::optional<Bytes> body) { return Packet(head, std::move(body)); })
      .StaticProperty("HEAD_SIZE", [] { return Packet::HEAD_SIZE; })
      .Property("Cmd", &Packet::Cmd)
      .Property("TotalSize", &Packet::TotalSize)
      .Property("HeadSize", &Packet::HeadSize)
      .Property("BodySize", &Packet::BodySize)
      .Property("HeadBuffer", [](const Packet& p) { return Bytes(p.HeadBuffer().begin(), p.HeadBuffer().end()); })
      .Property("BodyBuffer", [](const Packet& p) { return p.BodyBuffer(); });
});

}  // namespace
