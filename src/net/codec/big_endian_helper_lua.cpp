// Quill.Net.BigEndianHelper as scripts see it. Lua numbers carry no width, so GetBytes writes a
// boolean as 1 byte, an integer as int32 (as int64 when it does not fit) and any other number as
// a double; the readers name their width.
#include "engine/lua/bind.h"
#include "net/codec/big_endian_helper.h"

namespace {

using H = Quill::Net::BigEndianHelper;

const engine::lua::Registration<H> bigEndianHelper("Quill.Net.BigEndianHelper", [](engine::lua::ClassBuilder<H>& cls) {
  cls.Static("GetBytes", [](bool v) { return H::GetBytes(v); })
      .Static("GetBytes", [](std::int32_t v) { return H::GetBytes(v); })
      .Static("GetBytes", [](std::int64_t v) { return H::GetBytes(v); })
      .Static("GetBytes", [](double v) { return H::GetBytes(v); })
      .Static("ToBoolean", &H::ToBoolean)
      .Static("ToChar", [](const Bytes& b, int at) { return static_cast<std::uint16_t>(H::ToChar(b, at)); })
      .Static("ToInt16", &H::ToInt16)
      .Static("ToUInt16", &H::ToUInt16)
      .Static("ToInt32", &H::ToInt32)
      .Static("ToUInt32", &H::ToUInt32)
      .Static("ToInt64", &H::ToInt64)
      .Static("ToUInt64", &H::ToUInt64)
      .Static("ToSingle", &H::ToSingle)
      .Static("ToDouble", &H::ToDouble);
});

}  // namespace
