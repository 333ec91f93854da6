// ProtoHelper as scripts see it: GetMsgCtxAndID returns the body after the id, then the id.
#include "engine/lua/bind.h"
#include "net/net_bindings.h"
#include "net/network/proto_helper.h"

void BindProtoHelper(engine::ScriptHost& host) {
  using engine::lua::Out;
  engine::lua::ClassBuilder<ProtoHelper>(host, "ProtoHelper")
      .Static("AppendMsgByID", &ProtoHelper::AppendMsgByID)
      .Static("GetMsgCtxAndID", [](const Bytes& msg, Out<std::optional<Bytes>>& result, Out<std::uint32_t>& msgID) {
        ProtoHelper::GetMsgCtxAndID(msg, result.value, msgID.value);
      });
}
